using System;
using System.Runtime.CompilerServices;
using Brindlemoor.Events;

namespace Brindlemoor
{
    /// <summary>A scroll area that can sit inside another one scrolling the other way
    /// (set with <see cref="SetParentScrollRect"/>): a drag whose first movement runs
    /// mostly across this area's own axis is handed to the outer area as well. Found as
    /// a <see cref="ScrollRect"/> too.</summary>
    public sealed class MyScrollRect : ScrollRect
    {
        internal MyScrollRect(IntPtr node, IntPtr component) : base(node, component) { }

        /// <summary>Runs when a drag on this area begins, before it is handed on.</summary>
        public UIEventListeners OnDragBeginEvent { get { return new UIEventListeners(node, component, "MyScrollRect.OnDragBeginEvent"); } }

        /// <summary>Runs when a drag on this area ends.</summary>
        public UIEventListeners OnDragEndEvent { get { return new UIEventListeners(node, component, "MyScrollRect.OnDragEndEvent"); } }

        /// <summary>Whether a drag on this area is in progress.</summary>
        public bool IsDraging { get { return GetDragging(node, component); } }

        /// <summary>Sets the outer scroll area (null: none); returns this one, so calls can be chained.</summary>
        public MyScrollRect SetParentScrollRect(MyScrollRect outer)
        {
            SetParent(node, component, outer == null ? IntPtr.Zero : outer.node, outer == null ? IntPtr.Zero : outer.component);
            return this;
        }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool GetDragging(IntPtr node, IntPtr component);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetParent(IntPtr node, IntPtr component, IntPtr outerNode, IntPtr outer);
    }
}
