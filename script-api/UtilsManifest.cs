using System.Collections.Generic;
using System.Runtime.CompilerServices;
using Newtonsoft.Json.Linq;

namespace Brindlemoor
{
    /// <summary>Differences between content manifests (JSON objects from relative path to
    /// hash), as the updater computes them.</summary>
    public static class UtilsManifest
    {
        /// <summary>What changed for one path.</summary>
        public enum Operate
        {
            /// <summary>In the old manifest only.</summary>
            Delete = 0,
            /// <summary>In both, with another hash.</summary>
            Modify = 1,
            /// <summary>In the new manifest only.</summary>
            Add = 2,
        }

        /// <summary>What turns the state of the manifest text <paramref name="from"/> into
        /// that of <paramref name="to"/>, path by path in the order found. Empty (logged)
        /// when either text is not a manifest.</summary>
        public static List<KeyValuePair<string, Operate>> ManifestDifferences(string from, string to)
        {
            return Read(TextDifferences(from, to));
        }

        /// <summary>The same for two manifest files; a missing file counts as empty.</summary>
        public static List<KeyValuePair<string, Operate>> ManifestManifestDifferences(string fromPath, string toPath)
        {
            return Read(FileDifferences(fromPath, toPath));
        }

        static List<KeyValuePair<string, Operate>> Read(string json)
        {
            List<KeyValuePair<string, Operate>> differences = new List<KeyValuePair<string, Operate>>();
            foreach (JProperty entry in JObject.Parse(json).Properties())
                differences.Add(new KeyValuePair<string, Operate>(entry.Name, (Operate)(int)entry.Value));
            return differences;
        }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern string TextDifferences(string from, string to);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string FileDifferences(string fromPath, string toPath);
    }
}
