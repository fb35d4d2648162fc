using System;
using System.Runtime.CompilerServices;
using Brindlemoor.Events;

namespace Brindlemoor
{
    /// <summary>
    /// Reports every pointer event of its UI element to listeners (press, release,
    /// enter, exit, move and, through a <see cref="Button"/> on the same object,
    /// click) and measures the last press. Listeners run in the order they were
    /// added and cannot be removed; a null listener is logged and ignored.
    /// </summary>
    public sealed class MyButton : Component
    {
        const int Click = 0, Down = 1, Up = 2, Enter = 3, Exit = 4, Move = 5;

        internal MyButton(IntPtr node, IntPtr component) : base(node, component) { }

        /// <summary>Runs <paramref name="call"/> on every click of the Button on this object.</summary>
        public void AddListener(UIEvent call) { AddPointerListener(node, component, Click, call); }
        /// <summary>Runs <paramref name="call"/> on every press.</summary>
        public void AddDownListener(UIEvent call) { AddPointerListener(node, component, Down, call); }
        /// <summary>Runs <paramref name="call"/> on every release of a press on this element.</summary>
        public void AddUpListener(UIEvent call) { AddPointerListener(node, component, Up, call); }
        /// <summary>Runs <paramref name="call"/> when the pointer comes over the element.</summary>
        public void AddEnterListener(UIEvent call) { AddPointerListener(node, component, Enter, call); }
        /// <summary>Runs <paramref name="call"/> when the pointer leaves the element.</summary>
        public void AddExitListener(UIEvent call) { AddPointerListener(node, component, Exit, call); }
        /// <summary>Runs <paramref name="call"/> on every pointer move over the element.</summary>
        public void AddOnMoveListener(UIEvent call) { AddPointerListener(node, component, Move, call); }

        /// <summary>Seconds the last press lasted (0 while it is held).</summary>
        public float DownTimer { get { return GetDownTimer(node, component); } }

        /// <summary>Screen distance between the last press and the last release (logged on every read).</summary>
        public float Distance { get { return GetDistance(node, component); } }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern void AddPointerListener(IntPtr node, IntPtr component, int which, UIEvent call);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern float GetDownTimer(IntPtr node, IntPtr component);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern float GetDistance(IntPtr node, IntPtr component);
    }
}
