using System.Collections.Generic;

namespace Brindlemoor
{
    /// <summary>
    /// A map addressed by two keys: an ordinary dictionary from the first key to
    /// an inner dictionary from the second key to the value. Every dictionary
    /// operation applies to the outer level; values are stored and replaced
    /// through the inner dictionary the indexer returns
    /// (<c>scores["ann"][3] = 120</c>). Not thread-safe: use it on the main thread.
    /// </summary>
    /// <typeparam name="T1">The first key.</typeparam>
    /// <typeparam name="T2">The second key.</typeparam>
    /// <typeparam name="T3">The value.</typeparam>
    public class MultiKeyDictionary<T1, T2, T3> : Dictionary<T1, Dictionary<T2, T3>>
    {
        /// <summary>
        /// The inner dictionary for <paramref name="key1"/>. Reading a first key
        /// not yet present adds it with a new, empty inner dictionary.
        /// </summary>
        /// <param name="key1">The first key.</param>
        public new Dictionary<T2, T3> this[T1 key1]
        {
            get
            {
                Dictionary<T2, T3> inner;
                if (!TryGetValue(key1, out inner))
                {
                    inner = new Dictionary<T2, T3>();
                    Add(key1, inner);
                }
                return inner;
            }
            set { base[key1] = value; }
        }

        /// <summary>Whether a value is stored under both keys. Adds nothing.</summary>
        /// <param name="key1">The first key.</param>
        /// <param name="key2">The second key.</param>
        public bool ContainsKey(T1 key1, T2 key2)
        {
            Dictionary<T2, T3> inner;
            return TryGetValue(key1, out inner) && inner != null && inner.ContainsKey(key2);
        }
    }
}
