using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;

namespace Brindlemoor
{
    /// <summary>
    /// A list of any length inside the scroll area on the same object, shown with
    /// a fixed number of item objects (<see cref="CreateItemCount"/>, 25 unless
    /// set): as the player scrolls, an object that left the window moves to its
    /// other end and is filled for its new row. Rows share one extent
    /// (<see cref="ItemHeight"/>) or each row's extent is measured once per
    /// initialisation by the callback. Item templates are UI template paths, as
    /// for <see cref="SceneNode.Instantiate"/>, anchored at the content's leading
    /// edge (top when vertical, left otherwise).
    /// Every initialisation rebuilds the item objects and returns to the start.
    /// A wrong argument is logged at error level and leaves the view as it was.
    /// </summary>
    public sealed class LoopScrollView : Component
    {
        /// <summary>Fills <paramref name="itemGo"/> for row <paramref name="itemIndex"/>;
        /// <paramref name="itemData"/> is the row's element (a copy), or null when the
        /// row has none.</summary>
        public delegate void UpdateItemDelegate(SceneNode itemGo, int itemIndex, JsonValue itemData);

        /// <summary>With <paramref name="isCalcHeight"/>, lays <paramref name="itemGo"/>
        /// out for the row and returns the row's extent along the scroll axis; without,
        /// fills it (the result is ignored).</summary>
        public delegate float UpdateItemCustomHeightDelegate(SceneNode itemGo, int itemIndex, JsonValue itemData, bool isCalcHeight);

        const int CountForm = 0, ListForm = 1, ArrayForm = 2;

        internal LoopScrollView(IntPtr node, IntPtr component) : base(node, component) { }

        /// <summary><paramref name="totalCount"/> rows without data, all <see cref="ItemHeight"/> long.</summary>
        public void Init(string itemTemplate, int totalCount, UpdateItemDelegate OnUpdateItem)
        {
            InitRows(node, component, itemTemplate, CountForm, totalCount, null, OnUpdateItem, false);
        }

        /// <summary>One row per element of <paramref name="list"/>.</summary>
        public void Init(string itemTemplate, List<JsonValue> list, UpdateItemDelegate OnUpdateItem)
        {
            InitRows(node, component, itemTemplate, ListForm, 0, ListText(list), OnUpdateItem, false);
        }

        /// <summary>One row per element of the JSON array <paramref name="jsonDataList"/>.</summary>
        public void Init(string itemTemplate, JsonValue jsonDataList, UpdateItemDelegate OnUpdateItem)
        {
            InitRows(node, component, itemTemplate, ArrayForm, 0, Text(jsonDataList), OnUpdateItem, false);
        }

        /// <summary><paramref name="totalCount"/> rows, each measured once by the callback.</summary>
        public void Init(string itemTemplate, int totalCount, UpdateItemCustomHeightDelegate OnUpdateItemCustomHeight)
        {
            InitRows(node, component, itemTemplate, CountForm, totalCount, null, OnUpdateItemCustomHeight, true);
        }

        /// <summary>One measured row per element of <paramref name="list"/>.</summary>
        public void Init(string itemTemplate, List<JsonValue> list, UpdateItemCustomHeightDelegate OnUpdateItemCustomHeight)
        {
            InitRows(node, component, itemTemplate, ListForm, 0, ListText(list), OnUpdateItemCustomHeight, true);
        }

        /// <summary>One measured row per element of the JSON array <paramref name="jsonDataList"/>.</summary>
        public void Init(string itemTemplate, JsonValue jsonDataList, UpdateItemCustomHeightDelegate OnUpdateItemCustomHeight)
        {
            InitRows(node, component, itemTemplate, ArrayForm, 0, Text(jsonDataList), OnUpdateItemCustomHeight, true);
        }

        /// <summary>The number of rows.</summary>
        public int GetTotalCount() { return TotalCount(node, component); }

        /// <summary>Rebuilds with <paramref name="totalCount"/> rows, keeping the list or array
        /// given before; <paramref name="isKeepScrollValue"/> keeps the scroll offset.</summary>
        public void SetTotalCount(int totalCount, bool isKeepScrollValue)
        {
            SetRows(node, component, CountForm, totalCount, null, isKeepScrollValue);
        }

        /// <summary>A copy of the rows given as a list; null when they were not.</summary>
        public List<JsonValue> GetList()
        {
            string text = RowsText(node, component, ListForm);
            if (text == null) return null;
            JsonValue rows = JsonValue.Parse(text);
            var list = new List<JsonValue>(rows.Count);
            for (int i = 0; i < rows.Count; i++) list.Add(rows[i].IsNull ? null : rows[i]);
            return list;
        }

        /// <summary>Rebuilds with one row per element of <paramref name="list"/>.</summary>
        public void SetList(List<JsonValue> list, bool isKeepScrollValue)
        {
            SetRows(node, component, ListForm, 0, ListText(list), isKeepScrollValue);
        }

        /// <summary>A copy of the rows given as a JSON array; null when they were not.</summary>
        public JsonValue GetJsonDataList()
        {
            string text = RowsText(node, component, ArrayForm);
            return text == null ? null : JsonValue.Parse(text);
        }

        /// <summary>Rebuilds with one row per element of the JSON array.</summary>
        public void SetJsonDataList(JsonValue jsonDataList, bool isKeepScrollValue)
        {
            SetRows(node, component, ArrayForm, 0, Text(jsonDataList), isKeepScrollValue);
        }

        /// <summary>Scrolls so row <paramref name="index"/> stands at the viewport's leading edge
        /// (top when vertical, left otherwise), or as near as the content's length allows; an index
        /// outside the list is taken as its first or last row. The item objects are recycled for the
        /// new window at once, so <see cref="ItemOf"/> finds the row's object right after. Nothing
        /// happens before an initialisation or without rows.</summary>
        public void ScrollTo(int index) { ScrollToRow(node, component, index); }

        /// <summary>The item object that shows row <paramref name="index"/> now; null when none
        /// does (the row lies outside the window of item objects or outside the list). Objects
        /// are reused: the answer holds until the list scrolls or is initialised again.</summary>
        public SceneNode ItemOf(int index) { return SceneNode.Wrap(ItemOfRow(node, component, index)); }

        /// <summary>The row item object <paramref name="item"/> shows now; -1 for an object that
        /// is not one of this list's item objects, or that shows no row of the list.</summary>
        public int RowOf(SceneNode item) { return item == null ? -1 : RowOfItem(node, component, item.Handle); }

        /// <summary>Replaces the callback run once for each item object an initialisation makes,
        /// before any row is filled: the place to add a listener once per object, which then asks
        /// <see cref="RowOf"/> for the row its object shows. Set it before <c>Init</c>; null removes
        /// it.</summary>
        public void SetItemCreated(Action<SceneNode> onItemCreated) { ItemCreated(node, component, onItemCreated); }

        /// <summary>Gap between two rows.</summary>
        public float Spacing { get { return GetNumber(node, component, 0); } set { SetNumber(node, component, 0, value); } }

        /// <summary>Row extent when rows are not measured.</summary>
        public float ItemHeight { get { return GetNumber(node, component, 1); } set { SetNumber(node, component, 1, value); } }

        /// <summary>Number of item objects an initialisation makes; more than the rows the viewport shows.</summary>
        public int CreateItemCount { get { return (int)GetNumber(node, component, 2); } set { SetNumber(node, component, 2, value); } }

        /// <summary>Rows from top to bottom (true) or from left to right.</summary>
        public bool IsVertical { get { return GetNumber(node, component, 3) != 0; } set { SetNumber(node, component, 3, value ? 1 : 0); } }

        /// <summary>Space before the first row and after the last (top and bottom when vertical, left and right otherwise).</summary>
        public RectOffset Padding
        {
            get { return new RectOffset((int)GetNumber(node, component, 4), (int)GetNumber(node, component, 5), (int)GetNumber(node, component, 6), (int)GetNumber(node, component, 7)); }
            set
            {
                if (value == null) { Log.Error("LoopScrollView.Padding: the value is null"); return; }
                SetNumber(node, component, 4, value.left);
                SetNumber(node, component, 5, value.right);
                SetNumber(node, component, 6, value.top);
                SetNumber(node, component, 7, value.bottom);
            }
        }

        static string Text(JsonValue value) { return value == null ? null : value.ToString(); }

        static string ListText(List<JsonValue> list)
        {
            if (list == null) return null;
            var parts = new string[list.Count];
            for (int i = 0; i < list.Count; i++) parts[i] = list[i] == null ? "null" : list[i].ToString();
            return "[" + string.Join(",", parts) + "]";
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void InitRows(IntPtr node, IntPtr component, string itemTemplate, int form, int totalCount, string rows, Delegate callback, bool measured);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void SetRows(IntPtr node, IntPtr component, int form, int totalCount, string rows, bool isKeepScrollValue);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int TotalCount(IntPtr node, IntPtr component);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string RowsText(IntPtr node, IntPtr component, int form);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern float GetNumber(IntPtr node, IntPtr component, int field);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetNumber(IntPtr node, IntPtr component, int field, float value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void ScrollToRow(IntPtr node, IntPtr component, int index);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern IntPtr ItemOfRow(IntPtr node, IntPtr component, int index);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int RowOfItem(IntPtr node, IntPtr component, IntPtr item);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void ItemCreated(IntPtr node, IntPtr component, Delegate callback);
    }
}
