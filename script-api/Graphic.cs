using System;
using System.Runtime.CompilerServices;

namespace Brindlemoor
{
    /// <summary>Where a text sits in its rectangle.</summary>
    public enum TextAnchor
    {
        /// <summary>Top edge, left.</summary>
        UpperLeft,
        /// <summary>Top edge, centred.</summary>
        UpperCenter,
        /// <summary>Top edge, right.</summary>
        UpperRight,
        /// <summary>Centred up and down, left.</summary>
        MiddleLeft,
        /// <summary>Centred both ways.</summary>
        MiddleCenter,
        /// <summary>Centred up and down, right.</summary>
        MiddleRight,
        /// <summary>Bottom edge, left.</summary>
        LowerLeft,
        /// <summary>Bottom edge, centred.</summary>
        LowerCenter,
        /// <summary>Bottom edge, right.</summary>
        LowerRight,
    }

    /// <summary>Something a UI object draws: a <see cref="Text"/> or an <see cref="Image"/>.</summary>
    public abstract class Graphic : Component
    {
        internal Graphic(IntPtr node, IntPtr component) : base(node, component) { }

        /// <summary>The tint (an image) or the colour (a text), alpha included.</summary>
        public Color color { get { return GetColor(node, component); } set { SetColor(node, component, value); } }

        /// <summary>Whether taps hit this graphic (and so reach the buttons above it).</summary>
        public bool raycastTarget { get { return GetRaycastTarget(node, component); } set { SetRaycastTarget(node, component, value); } }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern Color GetColor(IntPtr node, IntPtr component);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetColor(IntPtr node, IntPtr component, Color color);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool GetRaycastTarget(IntPtr node, IntPtr component);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetRaycastTarget(IntPtr node, IntPtr component, bool value);
    }

    /// <summary>A UTF-8 text drawn in the object's rectangle, wrapped at its width. With
    /// <see cref="supportRichText"/> on, markup styles parts of it.</summary>
    public sealed class Text : Graphic
    {
        internal Text(IntPtr node, IntPtr component) : base(node, component) { }

        /// <summary>The text shown.</summary>
        public string text { get { return GetText(node, component); } set { SetText(node, component, value); } }

        /// <summary>In design units (scaled with the canvas).</summary>
        public int fontSize { get { return GetFontSize(node, component); } set { SetFontSize(node, component, value); } }

        /// <summary>Where the text sits in the rectangle (MiddleCenter unless set).</summary>
        public TextAnchor alignment
        {
            get { return (TextAnchor)GetAlignment(node, component); }
            set { SetAlignment(node, component, (int)value); }
        }

        /// <summary>Off (the default): the text is drawn as written. On: &lt;b&gt;bold&lt;/b&gt;,
        /// &lt;i&gt;italic&lt;/i&gt;, &lt;color=#RRGGBB&gt; (or #RRGGBBAA) and &lt;size=N&gt; (design units),
        /// each closed by its end tag and nested in any depth, style the text between them.
        /// A tag that is never closed, a closing tag with nothing to close, an unknown tag or a
        /// malformed value is drawn as written. A focused <see cref="InputField"/> shows no caret
        /// in a rich text.</summary>
        public bool supportRichText { get { return GetRichText(node, component); } set { SetRichText(node, component, value); } }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern string GetText(IntPtr node, IntPtr component);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetText(IntPtr node, IntPtr component, string text);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int GetFontSize(IntPtr node, IntPtr component);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetFontSize(IntPtr node, IntPtr component, int size);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int GetAlignment(IntPtr node, IntPtr component);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetAlignment(IntPtr node, IntPtr component, int alignment);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool GetRichText(IntPtr node, IntPtr component);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetRichText(IntPtr node, IntPtr component, bool on);
    }

    /// <summary>A sprite stretched over the object's rectangle, tinted by its colour;
    /// without a sprite, the plain colour.</summary>
    public sealed class Image : Graphic
    {
        internal Image(IntPtr node, IntPtr component) : base(node, component) { }

        /// <summary>Null for none.</summary>
        public Sprite sprite
        {
            get { return Sprite.Wrap(GetSprite(node, component)); }
            set { SetSprite(node, component, value == null ? IntPtr.Zero : value.handle); }
        }

        /// <summary>How much of the image is drawn, from the left edge: 0 to 1 (clamped).</summary>
        public float fillAmount { get { return GetFillAmount(node, component); } set { SetFillAmount(node, component, value); } }

        /// <summary>Sizes the rectangle to the sprite's pixel size (in design units);
        /// without a sprite nothing changes.</summary>
        public void SetNativeSize() { NativeSize(node, component); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern IntPtr GetSprite(IntPtr node, IntPtr component);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetSprite(IntPtr node, IntPtr component, IntPtr sprite);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern float GetFillAmount(IntPtr node, IntPtr component);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetFillAmount(IntPtr node, IntPtr component, float amount);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void NativeSize(IntPtr node, IntPtr component);
    }
}
