using System;
using System.Globalization;

namespace Brindlemoor
{
    /// <summary>Four floats, passed by value.</summary>
    public struct Vector4
    {
        /// <summary>The first component.</summary>
        public float x;
        /// <summary>The second component.</summary>
        public float y;
        /// <summary>The third component.</summary>
        public float z;
        /// <summary>The fourth component.</summary>
        public float w;

        /// <summary>The vector with these components.</summary>
        public Vector4(float x, float y, float z, float w) { this.x = x; this.y = y; this.z = z; this.w = w; }

        /// <summary>"(x, y, z, w)" with invariant-culture numbers.</summary>
        public override string ToString()
        {
            return string.Format(CultureInfo.InvariantCulture, "({0}, {1}, {2}, {3})", x, y, z, w);
        }
    }

    /// <summary>A colour with straight alpha, each channel from 0 to 1. The shell keeps
    /// 8 bits a channel, so a value read back is the nearest of 256 steps.</summary>
    public struct Color
    {
        /// <summary>Red, 0 to 1.</summary>
        public float r;
        /// <summary>Green, 0 to 1.</summary>
        public float g;
        /// <summary>Blue, 0 to 1.</summary>
        public float b;
        /// <summary>Alpha (opacity), 0 to 1.</summary>
        public float a;

        /// <summary>The colour with these channels; opaque unless <paramref name="a"/> is given.</summary>
        public Color(float r, float g, float b, float a = 1f) { this.r = r; this.g = g; this.b = b; this.a = a; }

        /// <summary>Opaque white.</summary>
        public static Color white { get { return new Color(1, 1, 1, 1); } }
        /// <summary>Opaque black.</summary>
        public static Color black { get { return new Color(0, 0, 0, 1); } }
        /// <summary>Fully transparent black.</summary>
        public static Color clear { get { return new Color(0, 0, 0, 0); } }

        /// <summary>Each channel from a to b by t (0 to 1, not clamped).</summary>
        public static Color Lerp(Color a, Color b, float t)
        {
            return new Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
        }

        /// <summary>"RGBA(r, g, b, a)", each channel with up to three decimals.</summary>
        public override string ToString()
        {
            return string.Format(CultureInfo.InvariantCulture, "RGBA({0:0.###}, {1:0.###}, {2:0.###}, {3:0.###})", r, g, b, a);
        }
    }

    /// <summary>A rectangle: its lower-left corner (x, y) and its size.</summary>
    public struct Rect
    {
        /// <summary>The left edge.</summary>
        public float x;
        /// <summary>The lower edge.</summary>
        public float y;
        /// <summary>The width.</summary>
        public float width;
        /// <summary>The height.</summary>
        public float height;

        /// <summary>The rectangle with this corner and size.</summary>
        public Rect(float x, float y, float width, float height) { this.x = x; this.y = y; this.width = width; this.height = height; }

        /// <summary>The left edge (x).</summary>
        public float xMin { get { return x; } }
        /// <summary>The lower edge (y).</summary>
        public float yMin { get { return y; } }
        /// <summary>The right edge (x + width).</summary>
        public float xMax { get { return x + width; } }
        /// <summary>The upper edge (y + height).</summary>
        public float yMax { get { return y + height; } }

        /// <summary>"(x:.., y:.., width:.., height:..)".</summary>
        public override string ToString()
        {
            return string.Format(CultureInfo.InvariantCulture, "(x:{0}, y:{1}, width:{2}, height:{3})", x, y, width, height);
        }
    }

    /// <summary>Four integer offsets (padding of a layout group).</summary>
    public sealed class RectOffset
    {
        /// <summary>The offset from the left edge, in design units.</summary>
        public int left;
        /// <summary>The offset from the right edge.</summary>
        public int right;
        /// <summary>The offset from the top edge.</summary>
        public int top;
        /// <summary>The offset from the bottom edge.</summary>
        public int bottom;

        /// <summary>All four offsets 0.</summary>
        public RectOffset() { }

        /// <summary>The offsets from the left, right, top and bottom edges.</summary>
        public RectOffset(int left, int right, int top, int bottom)
        {
            this.left = left; this.right = right; this.top = top; this.bottom = bottom;
        }

        /// <summary>left + right.</summary>
        public int horizontal { get { return left + right; } }
        /// <summary>top + bottom.</summary>
        public int vertical { get { return top + bottom; } }

        /// <summary>"(left:.., right:.., top:.., bottom:..)".</summary>
        public override string ToString()
        {
            return string.Format(CultureInfo.InvariantCulture, "(left:{0}, right:{1}, top:{2}, bottom:{3})", left, right, top, bottom);
        }
    }
}
