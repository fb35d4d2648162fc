using System;
using System.Collections.Generic;
using System.Reflection;
using System.Runtime.CompilerServices;

namespace Brindlemoor
{
    /// <summary>A handle to a component of the shell's scene (Text, Image, Button,
    /// ChildTools, ...). Types without a class of their own here come as a plain
    /// Component. Like <see cref="SceneNode"/>, a handle whose object is gone answers
    /// defaults to reads and logs and drops writes.</summary>
    public class Component
    {
        internal readonly IntPtr node;
        internal readonly IntPtr component;

        internal Component(IntPtr node, IntPtr component)
        {
            this.node = node;
            this.component = component;
        }

        // The class of each component type the shell names, found once: the
        // class of that name in this assembly, made by its (node, component)
        // constructor.
        static readonly Dictionary<string, ConstructorInfo> classes = new Dictionary<string, ConstructorInfo>();
        static readonly Type[] handleParameters = { typeof(IntPtr), typeof(IntPtr) };

        internal static Component Wrap(IntPtr node, IntPtr component)
        {
            if (component == IntPtr.Zero) return null;
            string kind = KindName(node, component);
            ConstructorInfo make;
            if (!classes.TryGetValue(kind, out make))
            {
                make = ClassOf(kind);
                classes[kind] = make;
            }
            return make == null ? new Component(node, component) : (Component)make.Invoke(new object[] { node, component });
        }

        static ConstructorInfo ClassOf(string kind)
        {
            Type type = typeof(Component).Assembly.GetType("Brindlemoor." + kind);
            if (type == null || type == typeof(Component) || !type.IsSubclassOf(typeof(Component)))
                return null;
            return type.GetConstructor(BindingFlags.Instance | BindingFlags.NonPublic, null, handleParameters, null);
        }

        // The shell's name for a component type; null (logged) for any other type.
        internal static string KindOf(Type type, string operation)
        {
            if (type != null && typeof(Component).IsAssignableFrom(type)) return type.Name;
            Log.Error(operation + ": " + (type == null ? "null" : type.FullName) + " is not a component type");
            return null;
        }

        /// <summary>False once the component or its object has been destroyed; a dead handle's reads
        /// answer defaults.</summary>
        public bool IsAlive { get { return Alive(node, component); } }

        /// <summary>A disabled component stays on its object but does nothing (a
        /// disabled graphic is not drawn).</summary>
        public bool enabled { get { return GetEnabled(node, component); } set { SetEnabled(node, component, value); } }

        /// <summary>The placement of the object the component sits on; null once gone.</summary>
        public Transform transform { get { return IsAlive ? Transform.Wrap(node) : null; } }

        /// <summary>The first component of type <typeparamref name="T"/> on the same object.</summary>
        public T GetComponent<T>() where T : Component
        {
            SceneNode owner = gameObject;
            return owner == null ? null : owner.GetComponent<T>();
        }

        /// <summary>The object the component sits on; null once it is gone.</summary>
        public SceneNode gameObject { get { return IsAlive ? SceneNode.Wrap(node) : null; } }

        /// <summary>Whether <paramref name="other"/> names the same component (a dead handle equals
        /// null).</summary>
        public override bool Equals(object other)
        {
            Component that = other as Component;
            return !ReferenceEquals(that, null) && that.component == component;
        }

        /// <summary>Handles are made afresh by each call, so == compares the objects they name.</summary>
        public static bool operator ==(Component a, Component b) { return ReferenceEquals(a, null) ? ReferenceEquals(b, null) : a.Equals(b); }
        /// <summary>Whether the two name different components.</summary>
        public static bool operator !=(Component a, Component b) { return !(a == b); }

        /// <summary>The same for handles of the same component.</summary>
        public override int GetHashCode() { return component.GetHashCode(); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern string KindName(IntPtr node, IntPtr component);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool Alive(IntPtr node, IntPtr component);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool GetEnabled(IntPtr node, IntPtr component);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetEnabled(IntPtr node, IntPtr component, bool enabled);
    }
}
