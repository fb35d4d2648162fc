using System;
using System.Runtime.CompilerServices;
using Brindlemoor.Events;

namespace Brindlemoor
{
    /// <summary>A slider that says when a drag on it starts (the press), moves and ends
    /// (the release), and whether it is being dragged. Found as a <see cref="Slider"/> too.</summary>
    public sealed class MySlider : Slider
    {
        internal MySlider(IntPtr node, IntPtr component) : base(node, component) { }

        /// <summary>Runs at the press, before <see cref="IsDrag"/> turns true.</summary>
        public UIEventListeners OnDragStartEvent { get { return new UIEventListeners(node, component, "MySlider.OnDragStartEvent"); } }

        /// <summary>Runs at every movement of the drag, after the value followed it.</summary>
        public UIEventListeners OnDragEvent { get { return new UIEventListeners(node, component, "MySlider.OnDragEvent"); } }

        /// <summary>Runs at the release, before <see cref="IsDrag"/> turns false.</summary>
        public UIEventListeners OnDragEndEvent { get { return new UIEventListeners(node, component, "MySlider.OnDragEndEvent"); } }

        /// <summary>Whether the slider is being dragged.</summary>
        public bool IsDrag { get { return GetDragging(node, component); } }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool GetDragging(IntPtr node, IntPtr component);
    }
}
