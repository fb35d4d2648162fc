using System.Collections.Generic;

namespace Brindlemoor
{
    /// <summary>
    /// Base class of every object a <see cref="Pool{T}"/> holds: the pool resets
    /// an object through <see cref="Init"/> before handing it out for the first
    /// time and each time it is given back.
    /// </summary>
    public abstract class BasePool
    {
        /// <summary>Only derived classes make pooled objects.</summary>
        protected BasePool() { }

        /// <summary>Puts the object into its fresh state.</summary>
        public abstract void Init();
    }

    /// <summary>
    /// Recycles objects of one class: <see cref="GetOne"/> hands out the most
    /// recently released object, or a new one when none is left. The pool never
    /// limits its size, never drops objects and does not notice an object
    /// released twice (it is then handed out twice). Not thread-safe: use it on
    /// the main thread.
    /// </summary>
    /// <typeparam name="T">The pooled class, with a constructor without arguments.</typeparam>
    public class Pool<T> where T : BasePool, new()
    {
        readonly Stack<T> pool;

        /// <summary>Makes <paramref name="initialCapacity"/> objects and releases each into the pool (so each is reset once).</summary>
        /// <param name="initialCapacity">How many objects to make now; 0 or more.</param>
        public Pool(int initialCapacity)
        {
            pool = new Stack<T>(initialCapacity);
            for (int i = 0; i < initialCapacity; i++) Release(new T());
        }

        /// <summary>
        /// The most recently released object, as it was reset on release (it is
        /// not reset again); when the pool is empty, a new object, reset once.
        /// </summary>
        public T GetOne()
        {
            if (pool.Count > 0) return pool.Pop();
            T made = new T();
            made.Init();
            return made;
        }

        /// <summary>Resets the object and keeps it for the next <see cref="GetOne"/>; null is ignored.</summary>
        /// <param name="obj">An object to give back.</param>
        public void Release(T obj)
        {
            if (obj == null) return;
            obj.Init();
            pool.Push(obj);
        }
    }
}
