using System;
using System.Runtime.CompilerServices;
using Brindlemoor.Events;

namespace Brindlemoor
{
    /// <summary>A left-to-right slider: its value lies between <see cref="minValue"/> and
    /// <see cref="maxValue"/>; pressing or dragging sets the value under the pointer.</summary>
    public class Slider : Component
    {
        internal Slider(IntPtr node, IntPtr component) : base(node, component) { }

        /// <summary>Setting it clamps it, moves the fill and, when it changed, runs
        /// <see cref="onValueChanged"/>.</summary>
        public float value { get { return Get(node, component, 0); } set { Set(node, component, 0, value); } }
        /// <summary>The value at the left end.</summary>
        public float minValue { get { return Get(node, component, 1); } set { Set(node, component, 1, value); } }
        /// <summary>The value at the right end.</summary>
        public float maxValue { get { return Get(node, component, 2); } set { Set(node, component, 2, value); } }
        /// <summary>The value as 0 to 1 between the ends.</summary>
        public float normalizedValue { get { return Get(node, component, 3); } }

        /// <summary>Sets the value without running the listeners.</summary>
        public void SetValueWithoutNotify(float input) { Set(node, component, 4, input); }

        /// <summary>Runs with the new value whenever it changes.</summary>
        public UIEventListeners<float> onValueChanged { get { return new UIEventListeners<float>(node, component, "Slider.onValueChanged"); } }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern float Get(IntPtr node, IntPtr component, int field);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Set(IntPtr node, IntPtr component, int field, float value);
    }

    /// <summary>A scroll area: dragging moves its content object along the allowed axes.
    /// The content's anchored position is the scroll offset.</summary>
    public class ScrollRect : Component
    {
        internal ScrollRect(IntPtr node, IntPtr component) : base(node, component) { }

        /// <summary>The content's anchored position; setting it runs <see cref="onValueChanged"/>
        /// when it moved.</summary>
        public Vector2 contentPosition { get { return GetPosition(node, component); } set { SetPosition(node, component, value); } }

        /// <summary>0 to 1 along each axis: 0 at the start (top / left), 1 at the end.</summary>
        public Vector2 normalizedPosition { get { return GetNormalized(node, component); } }

        /// <summary>The object that moves: a UI object below the area, usually a child anchored at
        /// its top edge. A scroll area made by <c>SceneNode.AddComponent</c> has none until it is
        /// set (a template names its own); any other object is refused (logged); null leaves the area
        /// with nothing to move.</summary>
        public RectTransform content
        {
            get { return Transform.Wrap(GetPart(node, component, 0)) as RectTransform; }
            set { SetContent(node, component, value == null ? IntPtr.Zero : value.node); }
        }
        /// <summary>Whether a drag moves the content across.</summary>
        public bool horizontal { get { return GetFlag(node, component, 0); } set { SetFlag(node, component, 0, value); } }
        /// <summary>Whether a drag moves the content up and down.</summary>
        public bool vertical { get { return GetFlag(node, component, 1); } set { SetFlag(node, component, 1, value); } }
        /// <summary>Whether a drag is going on.</summary>
        public bool isDragging { get { return GetFlag(node, component, 2); } }

        /// <summary>Runs with the content position whenever it changes.</summary>
        public UIEventListeners<Vector2> onValueChanged { get { return new UIEventListeners<Vector2>(node, component, "ScrollRect.onValueChanged"); } }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern Vector2 GetPosition(IntPtr node, IntPtr component);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetPosition(IntPtr node, IntPtr component, Vector2 value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern Vector2 GetNormalized(IntPtr node, IntPtr component);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetContent(IntPtr node, IntPtr component, IntPtr content);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern IntPtr GetPart(IntPtr node, IntPtr component, int part);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool GetFlag(IntPtr node, IntPtr component, int flag);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetFlag(IntPtr node, IntPtr component, int flag, bool value);
    }

    /// <summary>An on/off switch. A tap flips it; in a <see cref="ToggleGroup"/> turning
    /// one on turns the others off, and a tap on the one that is on leaves it on unless
    /// the group allows all off.</summary>
    public sealed class Toggle : Component
    {
        internal Toggle(IntPtr node, IntPtr component) : base(node, component) { }

        /// <summary>Setting it runs <see cref="onValueChanged"/> when it changed.</summary>
        public bool isOn { get { return GetOn(node, component); } set { SetOn(node, component, value, true); } }

        /// <summary>Sets the state without running the listeners.</summary>
        public void SetIsOnWithoutNotify(bool value) { SetOn(node, component, value, false); }

        /// <summary>A toggle that is not interactable ignores taps.</summary>
        public bool interactable { get { return GetInteractable(node, component); } set { SetInteractable(node, component, value); } }

        /// <summary>The group; null for none.</summary>
        public ToggleGroup group
        {
            get { return Component.Wrap(GetGroup(node, component, true), GetGroup(node, component, false)) as ToggleGroup; }
            set { SetGroup(node, component, value == null ? IntPtr.Zero : value.node, value == null ? IntPtr.Zero : value.component); }
        }

        /// <summary>The object showing the on state; shown while on.</summary>
        public SceneNode graphic
        {
            get { return SceneNode.Wrap(GetGraphic(node, component)); }
            set { SetGraphic(node, component, value == null ? IntPtr.Zero : value.Handle); }
        }

        /// <summary>Runs with the new state whenever it changes.</summary>
        public UIEventListeners<bool> onValueChanged { get { return new UIEventListeners<bool>(node, component, "Toggle.onValueChanged"); } }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool GetOn(IntPtr node, IntPtr component);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetOn(IntPtr node, IntPtr component, bool value, bool notify);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool GetInteractable(IntPtr node, IntPtr component);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetInteractable(IntPtr node, IntPtr component, bool value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern IntPtr GetGroup(IntPtr node, IntPtr component, bool groupNode);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetGroup(IntPtr node, IntPtr component, IntPtr groupNode, IntPtr group);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern IntPtr GetGraphic(IntPtr node, IntPtr component);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetGraphic(IntPtr node, IntPtr component, IntPtr graphic);
    }

    /// <summary>Keeps at most one of its toggles on.</summary>
    public sealed class ToggleGroup : Component
    {
        internal ToggleGroup(IntPtr node, IntPtr component) : base(node, component) { }

        /// <summary>Whether a tap may turn the last toggle that is on off.</summary>
        public bool allowSwitchOff { get { return GetAllowOff(node, component); } set { SetAllowOff(node, component, value); } }

        /// <summary>Whether one of its toggles is on.</summary>
        public bool AnyTogglesOn() { return AnyOn(node, component); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool GetAllowOff(IntPtr node, IntPtr component);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetAllowOff(IntPtr node, IntPtr component, bool value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool AnyOn(IntPtr node, IntPtr component);
    }

    /// <summary>Fades and locks a whole UI subtree: its alpha multiplies every graphic
    /// below it; with <see cref="interactable"/> or <see cref="blocksRaycasts"/> off,
    /// taps pass through it.</summary>
    public sealed class CanvasGroup : Component
    {
        internal CanvasGroup(IntPtr node, IntPtr component) : base(node, component) { }

        /// <summary>0 to 1 (clamped).</summary>
        public float alpha { get { return GetAlpha(node, component); } set { SetAlpha(node, component, value); } }
        /// <summary>Off: the subtree's buttons and fields ignore taps.</summary>
        public bool interactable { get { return GetFlag(node, component, 0); } set { SetFlag(node, component, 0, value); } }
        /// <summary>Off: taps pass through the subtree to what lies below.</summary>
        public bool blocksRaycasts { get { return GetFlag(node, component, 1); } set { SetFlag(node, component, 1, value); } }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern float GetAlpha(IntPtr node, IntPtr component);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetAlpha(IntPtr node, IntPtr component, float value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool GetFlag(IntPtr node, IntPtr component, int flag);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetFlag(IntPtr node, IntPtr component, int flag, bool value);
    }
}

namespace Brindlemoor
{
    /// <summary>A one-line text entry. A press focuses it with the caret at the character
    /// boundary under the pointer, a drag selects, a press anywhere else ends the editing. While focused, typing (the keyboard and input methods in a window) edits the
    /// text at the caret, replacing the selection: Backspace, Delete, Left, Right, Home and End
    /// work as usual, with Shift they stretch the selection, Ctrl+A selects everything and
    /// Return submits. Text an input method is still composing shows underlined at the caret
    /// (<see cref="compositionString"/>) and joins the text when committed. The focused field
    /// shows a blinking caret and its selection. Positions count characters (code
    /// points).</summary>
    public sealed class InputField : Component
    {
        internal InputField(IntPtr node, IntPtr component) : base(node, component) { }

        /// <summary>Setting it (cut to <see cref="characterLimit"/>) moves the caret to the
        /// end and runs <see cref="onValueChanged"/> when it changed.</summary>
        public string text { get { return GetText(node, component); } set { SetText(node, component, value, true); } }

        /// <summary>Sets the text (cut to the limit, caret at the end) without running the listeners.</summary>
        public void SetTextWithoutNotify(string input) { SetText(node, component, input, false); }

        /// <summary>Where typing goes, in characters from the start (0 to the text's length);
        /// setting it clears the selection.</summary>
        public int caretPosition { get { return GetNumber(node, component, 0); } set { SetNumber(node, component, 0, value); } }

        /// <summary>Where the selection starts: the end of it the caret did not move. The
        /// selection lies between it and <see cref="selectionFocusPosition"/>; none when they meet.</summary>
        public int selectionAnchorPosition { get { return GetNumber(node, component, 4); } set { SetNumber(node, component, 4, value); } }

        /// <summary>The caret's end of the selection; setting it keeps the anchor.</summary>
        public int selectionFocusPosition { get { return GetNumber(node, component, 5); } set { SetNumber(node, component, 5, value); } }

        /// <summary>The text an input method is composing at the caret, not part of
        /// <see cref="text"/> yet; "" when none.</summary>
        public string compositionString { get { return GetComposition(node, component); } }

        /// <summary>How many times a second the caret blinks (0.85 unless set); 0 keeps it on.</summary>
        public float caretBlinkRate { get { return GetFloat(node, component, 0); } set { SetFloat(node, component, 0, value); } }

        /// <summary>The caret's width in design units (2 unless set).</summary>
        public float caretWidth { get { return GetFloat(node, component, 1); } set { SetFloat(node, component, 1, value); } }

        /// <summary>The caret's colour (dark grey unless set).</summary>
        public Color caretColor { get { return GetColor(node, component, 0); } set { SetColor(node, component, 0, value); } }

        /// <summary>The colour the selection is shaded with, under the text (light blue unless set).</summary>
        public Color selectionColor { get { return GetColor(node, component, 1); } set { SetColor(node, component, 1, value); } }

        /// <summary>0 for no limit.</summary>
        public int characterLimit { get { return GetNumber(node, component, 1); } set { SetNumber(node, component, 1, value); } }

        /// <summary>A field that is not interactable takes no focus.</summary>
        public bool interactable { get { return GetNumber(node, component, 2) != 0; } set { SetNumber(node, component, 2, value ? 1 : 0); } }

        /// <summary>Whether typing goes to this field.</summary>
        public bool isFocused { get { return GetNumber(node, component, 3) != 0; } }

        /// <summary>Takes the focus (from any other field).</summary>
        public void ActivateInputField() { SetNumber(node, component, 3, 1); }

        /// <summary>Ends the editing; runs <see cref="onEndEdit"/>.</summary>
        public void DeactivateInputField() { SetNumber(node, component, 3, 0); }

        /// <summary>The text that shows what is typed.</summary>
        public Text textComponent
        {
            get { return Part(0); }
            set { SetPart(node, component, 0, value == null ? IntPtr.Zero : value.node); }
        }

        /// <summary>Shown while the text is empty.</summary>
        public Text placeholder
        {
            get { return Part(1); }
            set { SetPart(node, component, 1, value == null ? IntPtr.Zero : value.node); }
        }

        Text Part(int part)
        {
            SceneNode holder = SceneNode.Wrap(GetPart(node, component, part));
            return holder == null ? null : holder.GetComponent<Text>();
        }

        /// <summary>Runs with the text after every change (typing, erasing, setting <see
        /// cref="text"/>).</summary>
        public UIEventListeners<string> onValueChanged { get { return new UIEventListeners<string>(node, component, "InputField.onValueChanged"); } }
        /// <summary>Runs with the text when the editing ends (Return, a tap elsewhere, another field
        /// taking the focus, <see cref="DeactivateInputField"/>).</summary>
        public UIEventListeners<string> onEndEdit { get { return new UIEventListeners<string>(node, component, "InputField.onEndEdit"); } }
        /// <summary>Runs with the text on Return, before <see cref="onEndEdit"/>.</summary>
        public UIEventListeners<string> onSubmit { get { return new UIEventListeners<string>(node, component, "InputField.onSubmit"); } }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern string GetText(IntPtr node, IntPtr component);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetText(IntPtr node, IntPtr component, string text, bool notify);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int GetNumber(IntPtr node, IntPtr component, int field);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetNumber(IntPtr node, IntPtr component, int field, int value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern IntPtr GetPart(IntPtr node, IntPtr component, int part);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetPart(IntPtr node, IntPtr component, int part, IntPtr holder);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern float GetFloat(IntPtr node, IntPtr component, int field);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetFloat(IntPtr node, IntPtr component, int field, float value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern Color GetColor(IntPtr node, IntPtr component, int field);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetColor(IntPtr node, IntPtr component, int field, Color value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string GetComposition(IntPtr node, IntPtr component);
    }
}
