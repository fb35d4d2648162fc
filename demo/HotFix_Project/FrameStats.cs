using System;
using System.IO;
using Brindlemoor;

namespace HotFix_Project
{
    // What the game cost the process, for the figures of a long run: frames,
    // the longest interval between two, the CPU time per frame on average
    // (every thread, the mixer's included) and the resident memory.
    static class FrameStats
    {
        static int frames;
        static float longest;

        public static void Tick()
        {
            frames++;
            if (frames > 1) longest = Math.Max(longest, Time.unscaledDeltaTime);
        }

        public static string Summary()
        {
            double cpuMs = CpuSeconds() * 1000;
            return frames + " frames, longest interval " + (longest * 1000).ToString("F1") + " ms, CPU " +
                   (frames > 0 ? cpuMs / frames : 0).ToString("F2") + " ms per frame, " + ResidentKb() + " kB resident";
        }

        // utime and stime of /proc/self/stat, in clock ticks of 1/100 s.
        static double CpuSeconds()
        {
            try
            {
                string stat = File.ReadAllText("/proc/self/stat");
                string[] fields = stat.Substring(stat.LastIndexOf(')') + 2).Split(' ');
                return (long.Parse(fields[11]) + long.Parse(fields[12])) / 100.0;
            }
            catch (Exception) { return 0; }
        }

        public static long ResidentKb()
        {
            try
            {
                foreach (string line in File.ReadAllLines("/proc/self/status"))
                    if (line.StartsWith("VmRSS:")) return long.Parse(line.Substring(6).Trim().Split(' ')[0]);
            }
            catch (Exception) { }
            return 0;
        }
    }
}
