using System;
using System.Globalization;

namespace Brindlemoor
{
    /// <summary>Four floats, passed by value.</summary>
    public struct Vector4
    {
        public float x, y, z, w;

        public Vector4(float x, float y, float z, float w) { this.x = x; this.y = y; this.z = z; this.w = w; }

        public override string ToString()
        {
            return string.Format(CultureInfo.InvariantCulture, "({0}, {1}, {2}, {3})", x, y, z, w);
        }
    }

    /// <summary>A colour with straight alpha, each channel from 0 to 1. The shell keeps
    /// 8 bits a channel, so a value read back is the nearest of 256 steps.</summary>
    public struct Color
    {
        public float r, g, b, a;

        public Color(float r, float g, float b, float a = 1f) { this.r = r; this.g = g; this.b = b; this.a = a; }

        public static Color white { get { return new Color(1, 1, 1, 1); } }
        public static Color black { get { return new Color(0, 0, 0, 1); } }
        public static Color clear { get { return new Color(0, 0, 0, 0); } }

        /// <summary>Each channel from a to b by t (0 to 1, not clamped).</summary>
        public static Color Lerp(Color a, Color b, float t)
        {
            return new Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
        }

        public override string ToString()
        {
            return string.Format(CultureInfo.InvariantCulture, "RGBA({0:0.###}, {1:0.###}, {2:0.###}, {3:0.###})", r, g, b, a);
        }
    }

    /// <summary>A rectangle: its lower-left corner (x, y) and its size.</summary>
    public struct Rect
    {
        public float x, y, width, height;

        public Rect(float x, float y, float width, float height) { this.x = x; this.y = y; this.width = width; this.height = height; }

        public float xMin { get { return x; } }
        public float yMin { get { return y; } }
        public float xMax { get { return x + width; } }
        public float yMax { get { return y + height; } }

        public override string ToString()
        {
            return string.Format(CultureInfo.InvariantCulture, "(x:{0}, y:{1}, width:{2}, height:{3})", x, y, width, height);
        }
    }

    /// <summary>Four integer offsets (padding of a layout group).</summary>
    public sealed class RectOffset
    {
        public int left, right, top, bottom;

        public RectOffset() { }

        public RectOffset(int left, int right, int top, int bottom)
        {
            this.left = left; this.right = right; this.top = top; this.bottom = bottom;
        }

        public int horizontal { get { return left + right; } }
        public int vertical { get { return top + bottom; } }

        public override string ToString()
        {
            return string.Format(CultureInfo.InvariantCulture, "(left:{0}, right:{1}, top:{2}, bottom:{3})", left, right, top, bottom);
        }
    }
}
