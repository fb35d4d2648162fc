using System;
using System.Runtime.CompilerServices;

namespace Brindlemoor
{
    /// <summary>The child index a UI template carries on its root: every descendant under
    /// its slash path from the root ("Content/BtnConfirm"), built once. Of two
    /// same-named siblings the first wins, with its whole subtree.</summary>
    public sealed class ChildTools : Component
    {
        internal ChildTools(IntPtr node, IntPtr component) : base(node, component) { }

        /// <summary>The descendant at exactly this path; null when none.</summary>
        public SceneNode GetChild(string goName) { return SceneNode.Wrap(GetChildNode(node, component, goName)); }

        /// <summary>The component on the descendant at this path; null when the
        /// descendant is missing or carries no such component.</summary>
        public T GetComponent<T>(string goName) where T : Component
        {
            SceneNode child = GetChild(goName);
            return child == null ? null : child.GetComponent<T>();
        }

        /// <summary>The component of this type on the descendant at this path; null when either is
        /// missing.</summary>
        public Component GetComponent(string goName, Type type)
        {
            SceneNode child = GetChild(goName);
            return child == null ? null : child.GetComponent(type);
        }

        /// <summary>The component of the type of this name ("Text") on the descendant at this path;
        /// null when either is missing.</summary>
        public Component GetComponent(string goName, string type)
        {
            SceneNode child = GetChild(goName);
            return child == null ? null : child.GetComponent(type);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern IntPtr GetChildNode(IntPtr node, IntPtr tools, string goName);
    }
}
