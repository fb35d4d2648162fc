using System.Collections.Generic;
using Brindlemoor;

namespace HotFix_Project
{
    // Pooled objects number themselves as they are made and count their resets.
    public class Counted : BasePool
    {
        public static int made;
        public static int resets;
        public readonly int id;

        public Counted() { id = ++made; }

        public override void Init() { resets++; }
    }

    // Script code over the pool and the two-key dictionary; each step logs what
    // it saw, so the test on the shell's side compares it with what must be.
    public static class Containers
    {
        static string Ids(params Counted[] items)
        {
            var ids = new List<string>();
            foreach (Counted item in items) ids.Add(item.id.ToString());
            return string.Join(",", ids.ToArray());
        }

        public static void UsePool()
        {
            Counted.made = 0;
            Counted.resets = 0;
            var pool = new Pool<Counted>(3);
            Log.Info("pool: made " + Counted.made + " resets " + Counted.resets);
            Counted a = pool.GetOne(), b = pool.GetOne(), c = pool.GetOne();
            Log.Info("pool: got " + Ids(a, b, c) + " resets " + Counted.resets);
            Counted d = pool.GetOne();
            Log.Info("pool: fourth " + Ids(d) + " resets " + Counted.resets);
            pool.Release(null);
            pool.Release(b);
            pool.Release(b);
            Log.Info("pool: released resets " + Counted.resets);
            Counted e = pool.GetOne(), f = pool.GetOne(), g = pool.GetOne();
            Log.Info("pool: again " + Ids(e, f, g) + " resets " + Counted.resets);
            var empty = new Pool<Counted>(0);
            Log.Info("pool: empty gives " + Ids(empty.GetOne()) + " resets " + Counted.resets);
        }

        public static void UseDictionary()
        {
            var scores = new MultiKeyDictionary<string, int, string>();
            Log.Info("dictionary: " + scores.ContainsKey("ann", 1) + " " + scores.Count);
            Dictionary<int, string> inner = scores["ann"];
            Log.Info("dictionary: read " + scores.Count + " " + scores.ContainsKey("ann", 1) + " " + inner.Count);
            scores["ann"][1] = "one";
            scores["ann"][1] = "uno";
            scores["bob"][2] = "two";
            Log.Info("dictionary: stored " + scores.Count + " " + scores["ann"][1] + " " + scores.ContainsKey("ann", 1) + " "
                     + scores.ContainsKey("bob", 1) + " " + scores.ContainsKey("cat", 2) + " " + scores.Count);
            scores.Remove("ann");
            scores["dan"] = new Dictionary<int, string> { { 4, "four" } };
            Log.Info("dictionary: outer " + scores.ContainsKey("ann", 1) + " " + scores.ContainsKey("dan", 4) + " "
                     + scores.ContainsKey("ann") + " " + scores.Count);
        }
    }
}
