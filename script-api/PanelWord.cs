using System;
using System.Runtime.CompilerServices;

namespace Brindlemoor
{
    /// <summary>A word panel whose picture script code fades.</summary>
    public sealed class PanelWord : Component
    {
        internal PanelWord(IntPtr node, IntPtr component) : base(node, component) { }

        /// <summary>Sets the alpha of the panel's word image (0 to 1, clamped),
        /// keeping its red, green and blue.</summary>
        public void setColorAlpha(float value) { SetColorAlpha(node, component, value); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetColorAlpha(IntPtr node, IntPtr component, float value);
    }

    /// <summary>Watches its object's trigger collider for word panels: objects
    /// named "PanelWord" and one digit d ("PanelWord1" to "PanelWord9", and
    /// "PanelWord0"). When one's collider starts or stops touching, the callback
    /// gets that object's transform and d - 1 ("PanelWord1" gives 0,
    /// "PanelWord0" gives -1). Other names, and staying inside, call nothing.</summary>
    public sealed class PanelWordMove : Component
    {
        internal PanelWordMove(IntPtr node, IntPtr component) : base(node, component) { }

        /// <summary>Called when a word panel's collider starts touching; null for none.</summary>
        public Action<Transform, int> EnterIndex { set { SetIndexCallback(node, component, false, value); } }

        /// <summary>Called when a word panel's collider stops touching (also when
        /// either collider is disabled or its object deactivated); null for none.</summary>
        public Action<Transform, int> ExitIndex { set { SetIndexCallback(node, component, true, value); } }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void SetIndexCallback(IntPtr node, IntPtr component, bool exit, Action<Transform, int> callback);
    }
}
