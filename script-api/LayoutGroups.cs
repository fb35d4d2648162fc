using System;
using System.Runtime.CompilerServices;

namespace Brindlemoor
{
    /// <summary>Arranges the children of its object (those with a rectangle, active, and
    /// not ignoring layout) inside the object's rectangle less <see cref="padding"/>.
    /// Children placed get their anchors at the group's top-left corner. A group lays
    /// out again at the end of a frame when its rectangle, its children or their sizes
    /// changed, and after a field of it is set; moving a child by its position alone does
    /// not count, so a tween may carry a child off. To read the placements at once call
    /// <see cref="LayoutRebuilder.ForceRebuildLayoutImmediate"/>.</summary>
    public abstract class LayoutGroup : Component
    {
        internal LayoutGroup(IntPtr node, IntPtr component) : base(node, component) { }

        /// <summary>Room kept free inside the edges, in design units. A copy: assign a
        /// whole <see cref="RectOffset"/> to change it.</summary>
        public RectOffset padding
        {
            get { return new RectOffset(GetInt(node, component, 0), GetInt(node, component, 1), GetInt(node, component, 2), GetInt(node, component, 3)); }
            set
            {
                if (value == null)
                {
                    Log.Error("LayoutGroup.padding: the offsets are null");
                    return;
                }
                SetInt(node, component, 0, value.left);
                SetInt(node, component, 1, value.right);
                SetInt(node, component, 2, value.top);
                SetInt(node, component, 3, value.bottom);
            }
        }

        /// <summary>Where children that do not fill the room sit (default UpperLeft).</summary>
        public TextAnchor childAlignment { get { return (TextAnchor)GetInt(node, component, 4); } set { SetInt(node, component, 4, (int)value); } }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern int GetInt(IntPtr node, IntPtr component, int field);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetInt(IntPtr node, IntPtr component, int field, int value);
    }

    /// <summary>A row or a column of children, <see cref="spacing"/> apart. Along it each
    /// child takes its own size (its sizeDelta) unless the group controls that size; a
    /// controlled child gets its preferred size (a <see cref="LayoutElement"/>'s, a nested
    /// group's total, an image's sprite size, else 0), shrunk towards its minimum when room
    /// is short, plus a share of leftover room by flexible size. Across it a child fills the
    /// inner room if flexible, else keeps its size. Force-expand makes every child flexible.
    /// A fresh group controls and expands both sizes.</summary>
    public abstract class HorizontalOrVerticalLayoutGroup : LayoutGroup
    {
        internal HorizontalOrVerticalLayoutGroup(IntPtr node, IntPtr component) : base(node, component) { }

        /// <summary>Design units between neighbouring children.</summary>
        public float spacing { get { return GetSpacing(node, component); } set { SetSpacing(node, component, value); } }

        /// <summary>Whether the group sets its children's widths.</summary>
        public bool childControlWidth { get { return GetFlag(node, component, 0); } set { SetFlag(node, component, 0, value); } }
        /// <summary>Whether the group sets its children's heights.</summary>
        public bool childControlHeight { get { return GetFlag(node, component, 1); } set { SetFlag(node, component, 1, value); } }
        /// <summary>Whether every child takes a share of spare width.</summary>
        public bool childForceExpandWidth { get { return GetFlag(node, component, 2); } set { SetFlag(node, component, 2, value); } }
        /// <summary>Whether every child takes a share of spare height.</summary>
        public bool childForceExpandHeight { get { return GetFlag(node, component, 3); } set { SetFlag(node, component, 3, value); } }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern float GetSpacing(IntPtr node, IntPtr component);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetSpacing(IntPtr node, IntPtr component, float value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool GetFlag(IntPtr node, IntPtr component, int flag);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetFlag(IntPtr node, IntPtr component, int flag, bool value);
    }

    /// <summary>Children side by side from the left edge (see
    /// <see cref="HorizontalOrVerticalLayoutGroup"/>): a row of letter tiles.</summary>
    public sealed class HorizontalLayoutGroup : HorizontalOrVerticalLayoutGroup
    {
        internal HorizontalLayoutGroup(IntPtr node, IntPtr component) : base(node, component) { }
    }

    /// <summary>Children one below the other from the top edge (see
    /// <see cref="HorizontalOrVerticalLayoutGroup"/>): a column of word panels.</summary>
    public sealed class VerticalLayoutGroup : HorizontalOrVerticalLayoutGroup
    {
        internal VerticalLayoutGroup(IntPtr node, IntPtr component) : base(node, component) { }
    }

    /// <summary>Children in cells of <see cref="cellSize"/>, filled from <see cref="startCorner"/>
    /// along <see cref="startAxis"/>: a line holds as many cells as fit the inner room, or
    /// <see cref="constraintCount"/> columns (rows) when so constrained. Every child is sized to
    /// its cell; the block of cells is placed by <see cref="LayoutGroup.childAlignment"/>.</summary>
    public sealed class GridLayoutGroup : LayoutGroup
    {
        /// <summary>A corner of the grid's rectangle.</summary>
        public enum Corner
        {
            /// <summary>Top left.</summary>
            UpperLeft,
            /// <summary>Top right.</summary>
            UpperRight,
            /// <summary>Bottom left.</summary>
            LowerLeft,
            /// <summary>Bottom right.</summary>
            LowerRight,
        }

        /// <summary>The direction cells fill first.</summary>
        public enum Axis
        {
            /// <summary>Along a row, then the next row.</summary>
            Horizontal,
            /// <summary>Down a column, then the next column.</summary>
            Vertical,
        }

        /// <summary>What fixes the number of cells in a line.</summary>
        public enum Constraint
        {
            /// <summary>As many as fit the inner room.</summary>
            Flexible,
            /// <summary><see cref="constraintCount"/> columns.</summary>
            FixedColumnCount,
            /// <summary><see cref="constraintCount"/> rows.</summary>
            FixedRowCount,
        }

        internal GridLayoutGroup(IntPtr node, IntPtr component) : base(node, component) { }

        /// <summary>The size of every cell (default 100 x 100).</summary>
        public Vector2 cellSize { get { return GetVector(node, component, 0); } set { SetVector(node, component, 0, value); } }
        /// <summary>Room between cells, across and down.</summary>
        public Vector2 spacing { get { return GetVector(node, component, 1); } set { SetVector(node, component, 1, value); } }
        /// <summary>The corner the first cell sits in.</summary>
        public Corner startCorner { get { return (Corner)GetSetting(node, component, 0); } set { SetSetting(node, component, 0, (int)value); } }
        /// <summary>Horizontal: cells fill a row before the next row.</summary>
        public Axis startAxis { get { return (Axis)GetSetting(node, component, 1); } set { SetSetting(node, component, 1, (int)value); } }
        /// <summary>Flexible by default.</summary>
        public Constraint constraint { get { return (Constraint)GetSetting(node, component, 2); } set { SetSetting(node, component, 2, (int)value); } }
        /// <summary>Columns (or rows) under a fixed constraint; at least 1 (default 2).</summary>
        public int constraintCount { get { return GetSetting(node, component, 3); } set { SetSetting(node, component, 3, value); } }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern Vector2 GetVector(IntPtr node, IntPtr component, int field);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetVector(IntPtr node, IntPtr component, int field, Vector2 value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int GetSetting(IntPtr node, IntPtr component, int field);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetSetting(IntPtr node, IntPtr component, int field, int value);
    }

    /// <summary>The sizes its object asks of the layout group above it, in design units. A
    /// negative value (the default, -1) leaves that size to what the object holds. With
    /// <see cref="ignoreLayout"/> the group leaves the object where it is.</summary>
    public sealed class LayoutElement : Component
    {
        internal LayoutElement(IntPtr node, IntPtr component) : base(node, component) { }

        /// <summary>The width below which the group does not shrink it.</summary>
        public float minWidth { get { return GetSize(node, component, 0); } set { SetSize(node, component, 0, value); } }
        /// <summary>The height below which the group does not shrink it.</summary>
        public float minHeight { get { return GetSize(node, component, 1); } set { SetSize(node, component, 1, value); } }
        /// <summary>The width it gets when there is room.</summary>
        public float preferredWidth { get { return GetSize(node, component, 2); } set { SetSize(node, component, 2, value); } }
        /// <summary>The height it gets when there is room.</summary>
        public float preferredHeight { get { return GetSize(node, component, 3); } set { SetSize(node, component, 3, value); } }
        /// <summary>Weight in the share of spare width (0: none).</summary>
        public float flexibleWidth { get { return GetSize(node, component, 4); } set { SetSize(node, component, 4, value); } }
        /// <summary>Weight in the share of spare height (0: none).</summary>
        public float flexibleHeight { get { return GetSize(node, component, 5); } set { SetSize(node, component, 5, value); } }
        /// <summary>Whether the group above leaves this object out.</summary>
        public bool ignoreLayout { get { return GetIgnore(node, component); } set { SetIgnore(node, component, value); } }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern float GetSize(IntPtr node, IntPtr component, int field);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetSize(IntPtr node, IntPtr component, int field, float value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool GetIgnore(IntPtr node, IntPtr component);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetIgnore(IntPtr node, IntPtr component, bool value);
    }

    /// <summary>Sizes its own object to what its content asks, per axis: the content of a
    /// scroll area with a <see cref="VerticalLayoutGroup"/> grows with its rows.</summary>
    public sealed class ContentSizeFitter : Component
    {
        /// <summary>What an axis is sized to.</summary>
        public enum FitMode
        {
            /// <summary>Left as it is.</summary>
            Unconstrained,
            /// <summary>The content's minimum size.</summary>
            MinSize,
            /// <summary>The content's preferred size.</summary>
            PreferredSize,
        }

        internal ContentSizeFitter(IntPtr node, IntPtr component) : base(node, component) { }

        /// <summary>What the width is sized to (default Unconstrained).</summary>
        public FitMode horizontalFit { get { return (FitMode)GetFit(node, component, 0); } set { SetFit(node, component, 0, (int)value); } }
        /// <summary>What the height is sized to (default Unconstrained).</summary>
        public FitMode verticalFit { get { return (FitMode)GetFit(node, component, 1); } set { SetFit(node, component, 1, (int)value); } }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern int GetFit(IntPtr node, IntPtr component, int axis);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetFit(IntPtr node, IntPtr component, int axis, int mode);
    }

    /// <summary>Clips everything below its object to the object's rectangle: what lies
    /// outside is neither drawn nor tapped. A <see cref="ScrollRect"/> clips its content to
    /// its viewport the same way without one.</summary>
    public sealed class RectMask2D : Component
    {
        internal RectMask2D(IntPtr node, IntPtr component) : base(node, component) { }
    }

    /// <summary>Layout on demand.</summary>
    public static class LayoutRebuilder
    {
        /// <summary>Lays out the layout groups and content size fitters at and below
        /// <paramref name="layoutRoot"/> now (widths, then heights), so the children's
        /// placements can be read straight after a change.</summary>
        public static void ForceRebuildLayoutImmediate(RectTransform layoutRoot)
        {
            if (layoutRoot == null)
            {
                Log.Error("LayoutRebuilder.ForceRebuildLayoutImmediate: the layout root is null");
                return;
            }
            Rebuild(layoutRoot.node);
        }

        /// <summary>Lays out the groups at and above <paramref name="rect"/> (up to the topmost
        /// group of the chain) at the end of this frame, for a change the groups do not see
        /// themselves, such as a child moved by its position alone.</summary>
        public static void MarkLayoutForRebuild(RectTransform rect)
        {
            if (rect == null)
            {
                Log.Error("LayoutRebuilder.MarkLayoutForRebuild: the rect is null");
                return;
            }
            MarkForRebuild(rect.node);
        }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Rebuild(IntPtr node);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void MarkForRebuild(IntPtr node);
    }
}
