using System;
using System.Runtime.CompilerServices;

namespace Brindlemoor
{
    /// <summary>Hides a panel through its animation. It comes with the panel's
    /// template (beside the panel's animation controller); script code finds it.</summary>
    public sealed class PanelAnimator : Component
    {
        internal PanelAnimator(IntPtr node, IntPtr component) : base(node, component) { }

        /// <summary>Fires the animation's "Hide" trigger; the hide animation closes
        /// the panel when it ends. Without an animation controller it does nothing.</summary>
        public void Hide() { HideNow(node, component); }

        /// <summary>Deactivates the panel's object at once.</summary>
        public void Close() { CloseNow(node, component); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern void HideNow(IntPtr node, IntPtr component);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void CloseNow(IntPtr node, IntPtr component);
    }
}
