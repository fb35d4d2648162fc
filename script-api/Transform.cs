using System;
using System.Runtime.CompilerServices;

namespace Brindlemoor
{
    /// <summary>The placement of a scene object relative to its parent, and its
    /// place among its siblings. A handle like <see cref="SceneNode"/>: once the
    /// object is gone, reads answer defaults and writes are logged and dropped.</summary>
    public class Transform
    {
        internal readonly IntPtr node;

        internal Transform(IntPtr node) { this.node = node; }

        internal static Transform Wrap(IntPtr node)
        {
            if (node == IntPtr.Zero) return null;
            return HasRect(node) ? new RectTransform(node) : new Transform(node);
        }

        /// <summary>The object this transform places; null once it is gone.</summary>
        public SceneNode gameObject { get { return SceneNode.Alive(node) ? SceneNode.Wrap(node) : null; } }

        /// <summary>Position relative to the parent (design units on a UI object).</summary>
        public Vector3 localPosition { get { return GetVector(node, 0); } set { SetVector(node, 0, value); } }

        /// <summary>Rotation in degrees about x, y and z; a UI object draws turned by z.</summary>
        public Vector3 localEulerAngles { get { return GetVector(node, 1); } set { SetVector(node, 1, value); } }

        /// <summary>The same rotation as a quaternion (z, then x, then y).</summary>
        public Quaternion localRotation
        {
            get { Vector3 e = localEulerAngles; return Quaternion.Euler(e.x, e.y, e.z); }
            set { localEulerAngles = value.eulerAngles; }
        }

        /// <summary>Scale per axis, 1 by default.</summary>
        public Vector3 localScale { get { return GetVector(node, 2); } set { SetVector(node, 2, value); } }

        /// <summary>The parent's transform; null for a root object.</summary>
        public Transform parent { get { return Wrap(SceneNode.ParentNode(node)); } }

        /// <summary>Moves this object under <paramref name="newParent"/> (null: the scene
        /// root), as its last child. With <paramref name="worldPositionStays"/> the object
        /// keeps its place on the screen (its local position, or a UI object's anchored
        /// position, is recomputed); without, it keeps its local values.</summary>
        public void SetParent(Transform newParent, bool worldPositionStays = true)
        {
            SceneNode.Reparent(node, newParent == null ? IntPtr.Zero : newParent.node, worldPositionStays);
        }

        /// <summary>The number of children.</summary>
        public int childCount { get { return SceneNode.ChildCount(node); } }
        /// <summary>The child's transform at this index; null outside the children.</summary>
        public Transform GetChild(int index) { return Wrap(SceneNode.ChildNode(node, index)); }

        /// <summary>A descendant by slash path of child names; null when none.</summary>
        public Transform Find(string path) { return Wrap(SceneNode.FindChildNode(node, path)); }

        /// <summary>The position among the parent's children, 0 first (drawn first, so
        /// covered by later siblings).</summary>
        public int GetSiblingIndex() { return SceneNode.SiblingIndex(node); }

        /// <summary>Moves among the siblings; an index past the end means last.</summary>
        public void SetSiblingIndex(int index) { SceneNode.SetSibling(node, index); }
        /// <summary>Moves the object before its siblings (drawn first, under them).</summary>
        public void SetAsFirstSibling() { SetSiblingIndex(0); }
        /// <summary>Moves the object after its siblings (drawn last, over them).</summary>
        public void SetAsLastSibling() { SetSiblingIndex(int.MaxValue); }

        /// <summary>Whether <paramref name="other"/> names the same object (a dead handle equals null).</summary>
        public override bool Equals(object other)
        {
            Transform that = other as Transform;
            return !ReferenceEquals(that, null) && that.node == node;
        }

        /// <summary>Whether the two name the same object.</summary>
        public static bool operator ==(Transform a, Transform b) { return ReferenceEquals(a, null) ? ReferenceEquals(b, null) : a.Equals(b); }
        /// <summary>Whether the two name different objects.</summary>
        public static bool operator !=(Transform a, Transform b) { return !(a == b); }

        /// <summary>The same for handles of the same object.</summary>
        public override int GetHashCode() { return node.GetHashCode(); }

        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern bool HasRect(IntPtr node);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern Vector3 GetVector(IntPtr node, int field);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetVector(IntPtr node, int field, Vector3 value);
    }

    /// <summary>The layout rectangle of a UI object inside its parent's rectangle
    /// (design units of a 1080-wide canvas, y up): anchors and pivot as fractions
    /// of the parent's and its own size.</summary>
    public sealed class RectTransform : Transform
    {
        internal RectTransform(IntPtr node) : base(node) { }

        /// <summary>The lower-left anchor, as a fraction of the parent's rectangle.</summary>
        public Vector2 anchorMin { get { return GetValue(node, 0); } set { SetValue(node, 0, value); } }
        /// <summary>The upper-right anchor, as a fraction of the parent's rectangle.</summary>
        public Vector2 anchorMax { get { return GetValue(node, 1); } set { SetValue(node, 1, value); } }
        /// <summary>The point the object is placed, scaled and turned by, as a fraction of its own
        /// rectangle.</summary>
        public Vector2 pivot { get { return GetValue(node, 2); } set { SetValue(node, 2, value); } }

        /// <summary>Where the pivot sits relative to the anchors.</summary>
        public Vector2 anchoredPosition { get { return GetValue(node, 3); } set { SetValue(node, 3, value); } }

        /// <summary>The size beyond the distance between the anchors (with equal
        /// anchors: the size).</summary>
        public Vector2 sizeDelta { get { return GetValue(node, 4); } set { SetValue(node, 4, value); } }

        /// <summary>The laid-out rectangle relative to the pivot, on the current
        /// screen (a 1080 x 1920 one when none is attached).</summary>
        public Rect rect { get { return GetLaidOut(node); } }

        /// <summary>A point in canvas design units (x right, y up from the canvas's lower left
        /// corner: where <see cref="PointerEvents.onDragTo"/> reports the pointer) relative to this
        /// object's pivot point, y up, on the current screen. A child whose anchors both sit at this
        /// object's pivot (all at the centre, say) stands with its pivot on the point when its
        /// anchoredPosition is the answer. (0, 0) for a destroyed object or one outside any
        /// canvas.</summary>
        public Vector2 DesignToLocal(Vector3 designPoint) { return ToLocal(node, new Vector2(designPoint.x, designPoint.y)); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern Vector2 GetValue(IntPtr node, int field);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetValue(IntPtr node, int field, Vector2 value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern Rect GetLaidOut(IntPtr node);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern Vector2 ToLocal(IntPtr node, Vector2 point);
    }
}
