using System;
using System.Globalization;

namespace Brindlemoor
{
    /// <summary>Plain value types, laid out as the shell's own, passed by value both ways.</summary>
    public struct Vector2
    {
        /// <summary>The first component (across).</summary>
        public float x;
        /// <summary>The second component (up).</summary>
        public float y;

        /// <summary>The vector (x, y).</summary>
        public Vector2(float x, float y) { this.x = x; this.y = y; }

        /// <summary>The sum, component by component.</summary>
        public static Vector2 operator +(Vector2 a, Vector2 b) { return new Vector2(a.x + b.x, a.y + b.y); }
        /// <summary>Each component times <paramref name="k"/>.</summary>
        public static Vector2 operator *(Vector2 a, float k) { return new Vector2(a.x * k, a.y * k); }

        /// <summary>"(x, y)" with invariant-culture numbers.</summary>
        public override string ToString()
        {
            return string.Format(CultureInfo.InvariantCulture, "({0}, {1})", x, y);
        }
    }

    /// <summary>Three floats: a position, a scale or turn angles in degrees.</summary>
    public struct Vector3
    {
        /// <summary>The first component.</summary>
        public float x;
        /// <summary>The second component.</summary>
        public float y;
        /// <summary>The third component.</summary>
        public float z;

        /// <summary>The vector (x, y, z).</summary>
        public Vector3(float x, float y, float z) { this.x = x; this.y = y; this.z = z; }

        /// <summary>The sum, component by component.</summary>
        public static Vector3 operator +(Vector3 a, Vector3 b) { return new Vector3(a.x + b.x, a.y + b.y, a.z + b.z); }
        /// <summary>Each component times <paramref name="k"/>.</summary>
        public static Vector3 operator *(Vector3 a, float k) { return new Vector3(a.x * k, a.y * k, a.z * k); }

        /// <summary>"(x, y, z)" with invariant-culture numbers.</summary>
        public override string ToString()
        {
            return string.Format(CultureInfo.InvariantCulture, "({0}, {1}, {2})", x, y, z);
        }
    }

    /// <summary>A rotation as a unit quaternion; the shell's objects turn about z only, so most code
    /// uses <see cref="Euler"/> with x and y at 0.</summary>
    public struct Quaternion
    {
        /// <summary>The axis part, x.</summary>
        public float x;
        /// <summary>The axis part, y.</summary>
        public float y;
        /// <summary>The axis part, z.</summary>
        public float z;
        /// <summary>The cosine of half the angle.</summary>
        public float w;

        /// <summary>The quaternion with these components (not normalised).</summary>
        public Quaternion(float x, float y, float z, float w) { this.x = x; this.y = y; this.z = z; this.w = w; }

        /// <summary>No rotation.</summary>
        public static Quaternion identity { get { return new Quaternion(0, 0, 0, 1); } }

        /// <summary>Rotation of angle degrees about an axis.</summary>
        public static Quaternion AngleAxis(float angle, Vector3 axis)
        {
            double half = angle * Math.PI / 360.0;
            double length = Math.Sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
            float s = length > 0 ? (float)(Math.Sin(half) / length) : 0f;
            return new Quaternion(axis.x * s, axis.y * s, axis.z * s, (float)Math.Cos(half));
        }

        /// <summary>Rotation by z, then x, then y degrees.</summary>
        public static Quaternion Euler(float x, float y, float z)
        {
            Quaternion qx = AngleAxis(x, new Vector3(1, 0, 0));
            Quaternion qy = AngleAxis(y, new Vector3(0, 1, 0));
            Quaternion qz = AngleAxis(z, new Vector3(0, 0, 1));
            return qy * qx * qz;
        }

        /// <summary>The angles that <see cref="Euler"/> turns back into this rotation,
        /// each in [0, 360).</summary>
        public Vector3 eulerAngles
        {
            get
            {
                double sx = 2.0 * (w * x - y * z);
                double ax = Math.Abs(sx) >= 1 ? Math.PI / 2 * Math.Sign(sx) : Math.Asin(sx);
                double ay = Math.Atan2(2.0 * (w * y + x * z), 1 - 2.0 * (x * x + y * y));
                double az = Math.Atan2(2.0 * (w * z + x * y), 1 - 2.0 * (x * x + z * z));
                return new Vector3(Degrees(ax), Degrees(ay), Degrees(az));
            }
        }

        static float Degrees(double radians)
        {
            double degrees = radians * 180.0 / Math.PI;
            degrees = degrees % 360.0;
            if (degrees < 0) degrees += 360.0;
            return (float)(Math.Abs(degrees - 360.0) < 1e-4 ? 0 : degrees);
        }

        /// <summary>The rotation <paramref name="b"/> followed by <paramref name="a"/>.</summary>
        public static Quaternion operator *(Quaternion a, Quaternion b)
        {
            return new Quaternion(
                a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
                a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
        }

        /// <summary>"(x, y, z, w)" with invariant-culture numbers.</summary>
        public override string ToString()
        {
            return string.Format(CultureInfo.InvariantCulture, "({0}, {1}, {2}, {3})", x, y, z, w);
        }
    }
}
