using System;
using System.Runtime.CompilerServices;
using Brindlemoor.Events;

namespace Brindlemoor
{
    /// <summary>One pointer event: positions in screen pixels (origin top-left, y down).</summary>
    public sealed class PointerEventData
    {
        /// <summary>Where the pointer is.</summary>
        public Vector2 position;
        /// <summary>Movement since the pointer's previous event.</summary>
        public Vector2 delta;
        /// <summary>Where the current press began.</summary>
        public Vector2 pressPosition;
    }

    /// <summary>Every pointer event on its object for script listeners; add it to any UI
    /// object (a graphic on it or below it is what taps hit).</summary>
    public sealed class PointerEvents : Component
    {
        internal PointerEvents(IntPtr node, IntPtr component) : base(node, component) { }

        /// <summary>A press on the object.</summary>
        public UIEventListeners<PointerEventData> onPointerDown { get { return Listeners("onPointerDown"); } }
        /// <summary>The release of a press that began on the object.</summary>
        public UIEventListeners<PointerEventData> onPointerUp { get { return Listeners("onPointerUp"); } }
        /// <summary>A press and release on the object without a drag.</summary>
        public UIEventListeners<PointerEventData> onPointerClick { get { return Listeners("onPointerClick"); } }
        /// <summary>The start of a drag that began on the object.</summary>
        public UIEventListeners<PointerEventData> onBeginDrag { get { return Listeners("onBeginDrag"); } }
        /// <summary>Each move of that drag.</summary>
        public UIEventListeners<PointerEventData> onDrag { get { return Listeners("onDrag"); } }
        /// <summary>The end of that drag.</summary>
        public UIEventListeners<PointerEventData> onEndDrag { get { return Listeners("onEndDrag"); } }

        /// <summary>While dragging: the pointer in canvas design units (x right, y up, z 0).</summary>
        public UIEventListeners<Vector3> onDragTo { get { return new UIEventListeners<Vector3>(node, component, "PointerEvents.onDragTo"); } }

        UIEventListeners<PointerEventData> Listeners(string name)
        {
            return new UIEventListeners<PointerEventData>(node, component, "PointerEvents." + name);
        }
    }

    /// <summary>List operations that call the script's comparison or predicate from the
    /// shell. The sort is stable (equal items keep their order, unlike List.Sort). T is a
    /// class of the game script.</summary>
    public static class ScriptList
    {
        /// <summary>Sorts the list in place by <paramref name="comparison"/>, equal items keeping their
        /// order.</summary>
        public static void StableSort<T>(System.Collections.Generic.List<T> list, Comparison<T> comparison) where T : class
        {
            Reorder(list, Order(Items(list), comparison, "System.Comparison<script object>"));
        }

        /// <summary>Sorts lists of script objects by a comparison of whole lists.</summary>
        public static void StableSortLists<T>(System.Collections.Generic.List<System.Collections.Generic.List<T>> lists,
                                              Comparison<System.Collections.Generic.List<T>> comparison) where T : class
        {
            Reorder(lists, Order(Items(lists), comparison, "System.Comparison<List<script object>>"));
        }

        /// <summary>The items <paramref name="match"/> accepts, in order.</summary>
        public static System.Collections.Generic.List<T> FindAll<T>(System.Collections.Generic.List<T> list, Predicate<T> match) where T : class
        {
            bool[] keep = Matches(Items(list), match);
            System.Collections.Generic.List<T> found = new System.Collections.Generic.List<T>();
            for (int i = 0; i < keep.Length && i < list.Count; i++)
                if (keep[i]) found.Add(list[i]);
            return found;
        }

        static object[] Items<T>(System.Collections.Generic.List<T> list)
        {
            object[] items = new object[list.Count];
            for (int i = 0; i < items.Length; i++) items[i] = list[i];
            return items;
        }

        static void Reorder<T>(System.Collections.Generic.List<T> list, int[] order)
        {
            if (order.Length != list.Count) return;
            T[] copy = list.ToArray();
            for (int i = 0; i < order.Length; i++) list[i] = copy[order[i]];
        }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern int[] Order(object[] items, Delegate comparison, string converter);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool[] Matches(object[] items, Delegate match);
    }
}
