using System;
using System.Runtime.CompilerServices;

namespace Brindlemoor.Events
{
    /// <summary>A listener of a UI event without arguments (a click).</summary>
    public delegate void UIEvent();

    /// <summary>A listener of a UI event with one value (a toggle's bool, a slider's
    /// float, an input field's string, a scroll position's Vector2, ...).</summary>
    public delegate void UIEvent<T>(T value);

    /// <summary>The listeners of one event of a component, in the order they were
    /// added (<c>button.onClick</c>). A null listener, or a component that is gone,
    /// is logged with the call's name and changes nothing.</summary>
    public sealed class UIEventListeners
    {
        readonly IntPtr node, component;
        readonly string name;

        internal UIEventListeners(IntPtr node, IntPtr component, string name)
        {
            this.node = node; this.component = component; this.name = name;
        }

        /// <summary>Adds a listener; a null one is refused with a logged error.</summary>
        public void AddListener(UIEvent call) { UIEventSlot.AddListener(node, component, name, call); }

        /// <summary>Removes the first listener equal to <paramref name="call"/> (the same
        /// method on the same object); nothing when none is.</summary>
        public void RemoveListener(UIEvent call) { UIEventSlot.RemoveListener(node, component, name, call); }

        /// <summary>Removes every listener, those the shell added included.</summary>
        public void RemoveAllListeners() { UIEventSlot.RemoveAllListeners(node, component, name); }

        /// <summary>The number of script listeners.</summary>
        public int listenerCount { get { return UIEventSlot.ListenerCount(node, component, name); } }
    }

    /// <summary>As <see cref="UIEventListeners"/>, for an event with one value.</summary>
    public sealed class UIEventListeners<T>
    {
        readonly IntPtr node, component;
        readonly string name;

        internal UIEventListeners(IntPtr node, IntPtr component, string name)
        {
            this.node = node; this.component = component; this.name = name;
        }

        /// <summary>Adds a listener; a null one is refused with a logged error.</summary>
        public void AddListener(UIEvent<T> call) { UIEventSlot.AddListener(node, component, name, call); }
        /// <summary>Removes one listener added before (the same delegate).</summary>
        public void RemoveListener(UIEvent<T> call) { UIEventSlot.RemoveListener(node, component, name, call); }
        /// <summary>Removes every script listener.</summary>
        public void RemoveAllListeners() { UIEventSlot.RemoveAllListeners(node, component, name); }
        /// <summary>The number of script listeners.</summary>
        public int listenerCount { get { return UIEventSlot.ListenerCount(node, component, name); } }
    }

    // The shell's side of every component event, by the event's name ("Button.onClick").
    static class UIEventSlot
    {
        // Called by the shell to find the listener a RemoveListener names.
        public static bool Same(Delegate held, Delegate given) { return held.Equals(given); }

        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void AddListener(IntPtr node, IntPtr component, string name, Delegate call);
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void RemoveListener(IntPtr node, IntPtr component, string name, Delegate call);
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void RemoveAllListeners(IntPtr node, IntPtr component, string name);
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern int ListenerCount(IntPtr node, IntPtr component, string name);
    }
}
