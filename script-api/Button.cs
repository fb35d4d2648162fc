using System;
using System.Runtime.CompilerServices;
using Brindlemoor.Events;

namespace Brindlemoor
{
    /// <summary>Runs its click listeners when tapped (or <see cref="Click"/>ed) while
    /// interactable and active.</summary>
    public sealed class Button : Component
    {
        internal Button(IntPtr node, IntPtr component) : base(node, component) { }

        /// <summary>The click listeners.</summary>
        public UIEventListeners onClick { get { return new UIEventListeners(node, component, "Button.onClick"); } }

        /// <summary>A button that is not interactable ignores taps and <see cref="Click"/>.</summary>
        public bool interactable { get { return GetInteractable(node, component); } set { SetInteractable(node, component, value); } }

        /// <summary>The button's label: the text of the first <see cref="Text"/> on its object or
        /// below it (inactive ones included); "" when it has none. Setting it on a button without a
        /// Text logs an error and changes nothing.</summary>
        public string label
        {
            get { Text text = Label(); return text == null ? "" : text.text; }
            set
            {
                Text text = Label();
                if (text != null) text.text = value;
                else if (IsAlive) Log.Error("Button.label: the button has no Text on its object or below it");
                else Log.Error("Button.label: the object is destroyed");
            }
        }

        Text Label()
        {
            SceneNode owner = gameObject;
            if (owner == null) return null;
            Text[] texts = owner.GetComponentsInChildren<Text>(true);
            return texts.Length == 0 ? null : texts[0];
        }

        /// <summary>A click from code, as a tap would make it.</summary>
        public void Click() { ClickNow(node, component); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool GetInteractable(IntPtr node, IntPtr component);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetInteractable(IntPtr node, IntPtr component, bool value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void ClickNow(IntPtr node, IntPtr component);
    }
}
