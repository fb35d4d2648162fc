using System;
using System.Runtime.CompilerServices;

namespace Brindlemoor
{
    // A handle to a component of the shell's scene: one of the types a UI
    // template carries (ChildTools, Text, Image, Button, Slider, ScrollRect,
    // Canvas). Types without a class of their own here come as a plain
    // Component. Like SceneNode, a handle whose object is gone answers defaults.
    public class Component
    {
        internal readonly IntPtr node;
        internal readonly IntPtr component;

        internal Component(IntPtr node, IntPtr component)
        {
            this.node = node;
            this.component = component;
        }

        internal static Component Wrap(IntPtr node, IntPtr component)
        {
            if (component == IntPtr.Zero) return null;
            return KindName(node, component) == "ChildTools" ? new ChildTools(node, component)
                                                             : new Component(node, component);
        }

        // The shell's name for a component type; null (logged) for any other type.
        internal static string KindOf(Type type, string operation)
        {
            if (type != null && typeof(Component).IsAssignableFrom(type)) return type.Name;
            Log.Error(operation + ": " + (type == null ? "null" : type.FullName) + " is not a component type");
            return null;
        }

        public bool IsAlive { get { return Alive(node, component); } }

        // The object the component sits on; null once it is gone.
        public SceneNode gameObject { get { return IsAlive ? SceneNode.Wrap(node) : null; } }

        public override bool Equals(object other)
        {
            Component that = other as Component;
            return !ReferenceEquals(that, null) && that.component == component;
        }

        // Handles are made afresh by each call, so == compares the objects they name.
        public static bool operator ==(Component a, Component b) { return ReferenceEquals(a, null) ? ReferenceEquals(b, null) : a.Equals(b); }
        public static bool operator !=(Component a, Component b) { return !(a == b); }

        public override int GetHashCode() { return component.GetHashCode(); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern string KindName(IntPtr node, IntPtr component);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool Alive(IntPtr node, IntPtr component);
    }
}
