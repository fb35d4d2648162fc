using System;
using System.Globalization;
using System.Runtime.CompilerServices;

namespace HotFix_Project
{
    // Calls into the test program, bound there as internal calls.
    public static class Native
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Report(string text);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Hold(Delegate callback);
    }

    public class Main
    {
        static int frames;
        static int received;

        public static int Add(int a, int b) { return a + b; }

        public static string Echo(string text) { return text; }

        public static int Length(string text) { return text.Length; }

        public static bool IsNull(object value) { return value == null; }

        public static string Describe(string s, int i, float f, double d, bool b)
        {
            return string.Format(CultureInfo.InvariantCulture, "{0}|{1}|{2}|{3}|{4}", s, i, f, d, b);
        }

        public static void Throw(string message) { Fail(message); }

        [MethodImpl(MethodImplOptions.NoInlining)]
        static void Fail(string message)
        {
            throw new InvalidOperationException(message);
        }

        public static void Update() { frames++; }

        public static int Frames() { return frames; }

        public static void HandleReceive(string text) { received += text.Length; }

        // A managed loop, the yardstick for what one call into script code costs.
        public static int Spin(int count)
        {
            int sum = 0;
            for (int i = 0; i < count; i++)
                sum += i & 7;
            return sum;
        }

        public static void Ping(string text) { Native.Report("ping:" + text); }

        // Hands three callbacks to the host: two that it expects, one of another shape.
        public static void HandOutCallbacks(string prefix)
        {
            Native.Hold(new Action<string, double, bool>((s, d, b) =>
                Native.Report(string.Format(CultureInfo.InvariantCulture, "{0}{1}:{2}:{3}", prefix, s, d, b))));
            Native.Hold(new Func<string, double, bool, bool>((s, d, b) => b && d > s.Length));
            Native.Hold(new Action<string, int>((s, i) => Native.Report("wrong shape called")));
        }

        public static void HandOutThrowingCallback()
        {
            Native.Hold(new Action(() => { throw new ArgumentException("callback failed"); }));
        }

        private static void Hidden() { Native.Report("hidden called"); }

        public void InstanceMethod() { Native.Report("instance called"); }
    }
}
