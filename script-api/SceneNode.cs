using System;
using System.Collections;
using System.Collections.Generic;
using System.Runtime.CompilerServices;

namespace Brindlemoor
{
    /// <summary>A handle to an object of the shell's scene. The shell checks every call
    /// against the live scene, so a handle to a destroyed object answers
    /// defaults instead of touching freed memory; IsAlive says which.</summary>
    public sealed class SceneNode
    {
        readonly System.IntPtr node;

        internal System.IntPtr Handle { get { return node; } }

        SceneNode(System.IntPtr node) { this.node = node; }

        internal static SceneNode Wrap(System.IntPtr node) { return node == System.IntPtr.Zero ? null : new SceneNode(node); }

        /// <summary>The first object of this name in the scene, depth first; null when none.</summary>
        public static SceneNode Find(string name) { return Wrap(FindNode(name)); }

        /// <summary>A new, active object named <paramref name="name"/>, the last child of
        /// <paramref name="parent"/> (null: a scene root). Under a UI object it is a UI
        /// object too: it gets a rectangle (100 x 100, anchored at the parent's centre).</summary>
        public static SceneNode Create(string name, SceneNode parent = null)
        {
            return Wrap(CreateNode(name, parent == null ? IntPtr.Zero : parent.node));
        }

        /// <summary>A new copy of a UI template under <paramref name="parent"/>, by its
        /// path ("Prefabs/UI/Shop/ShopItem"): from the downloaded bundle of that path
        /// below the content directory's AssetBundles when there is one, else from the
        /// built-in resources. Null, with an error naming the path, when neither has it.</summary>
        public static SceneNode Instantiate(string templatePath, SceneNode parent)
        {
            return Wrap(InstantiateTemplate(templatePath, parent == null ? IntPtr.Zero : parent.node));
        }

        /// <summary>Removes the object and everything below it at the end of the frame
        /// (their routines end with them). Handles to them answer defaults from then on.</summary>
        public static void Destroy(SceneNode node)
        {
            if (ReferenceEquals(node, null)) Log.Error("SceneNode.Destroy: the object is null");
            else DestroyNode(node.node);
        }

        /// <summary>A descendant by slash path of child names ("Panel/Ok"); null when none.</summary>
        public SceneNode FindChild(string path) { return Wrap(FindChildNode(node, path)); }

        /// <summary>False once the object has been destroyed (at once, though it goes at the end of the
        /// frame); a dead handle's reads answer defaults.</summary>
        public bool IsAlive { get { return Alive(node); } }
        /// <summary>The object's name.</summary>
        public string name { get { return GetName(node); } set { SetName(node, value); } }
        /// <summary>The object's own active flag.</summary>
        public bool activeSelf { get { return ActiveSelf(node); } }
        /// <summary>Whether it and all its ancestors are active.</summary>
        public bool activeInHierarchy { get { return ActiveInHierarchy(node); } }
        /// <summary>Sets the object's own active flag.</summary>
        public void SetActive(bool active) { SetActiveNode(node, active); }

        /// <summary>Queues this object for destruction; see <see cref="Destroy(SceneNode)"/>.</summary>
        public void Destroy() { DestroyNode(node); }
        /// <summary>The number of children.</summary>
        public int childCount { get { return ChildCount(node); } }
        /// <summary>The child at this index; null outside the children.</summary>
        public SceneNode GetChild(int index) { return Wrap(ChildNode(node, index)); }
        /// <summary>The parent; null for a root object.</summary>
        public SceneNode parent { get { return Wrap(ParentNode(node)); } }

        /// <summary>The placement; a <see cref="RectTransform"/> on a UI object. Null once gone.</summary>
        public Transform transform { get { return Alive(node) ? Transform.Wrap(node) : null; } }

        /// <summary>The layout rectangle; null on an object that is not a UI object.</summary>
        public RectTransform rectTransform { get { return transform as RectTransform; } }

        /// <summary>As <see cref="Transform.SetParent"/>.</summary>
        public void SetParent(SceneNode newParent, bool worldPositionStays = true)
        {
            Reparent(node, newParent == null ? IntPtr.Zero : newParent.node, worldPositionStays);
        }

        /// <summary>Every component of type <typeparamref name="T"/> on this object and
        /// below it, depth first, parents before children; those on inactive objects
        /// only with <paramref name="includeInactive"/>.</summary>
        public T[] GetComponentsInChildren<T>(bool includeInactive = false) where T : Component
        {
            string kind = Component.KindOf(typeof(T), "SceneNode.GetComponentsInChildren");
            if (kind == null) return new T[0];
            IntPtr[] found = ComponentsInChildren(node, kind, includeInactive);
            List<T> components = new List<T>(found.Length / 2);
            for (int i = 0; i + 1 < found.Length; i += 2)
            {
                T component = Component.Wrap(found[i], found[i + 1]) as T;
                if (component != null) components.Add(component);
            }
            return components.ToArray();
        }

        /// <summary>The first component of this type on the object; null when it has none.</summary>
        public T GetComponent<T>() where T : Component { return GetComponent(typeof(T)) as T; }

        /// <summary>The first component of this type on the object; null when none.</summary>
        public Component GetComponent(Type type)
        {
            string kind = Component.KindOf(type, "SceneNode.GetComponent");
            return kind == null ? null : GetComponent(kind);
        }

        /// <summary>By the type's short name ("ChildTools", "Text").</summary>
        public Component GetComponent(string type) { return Component.Wrap(node, FindComponent(node, type)); }

        /// <summary>A new component, set up as a template sets it up; null (logged) for the base type.</summary>
        public T AddComponent<T>() where T : Component
        {
            return Component.Wrap(node, AddComponentOf(node, typeof(T).Name)) as T;
        }

        /// <summary>The position in the parent's space.</summary>
        public Vector3 localPosition { get { return GetPosition(node); } set { SetPosition(node, value); } }

        /// <summary>Runs a routine as a task on this object: yield null for the next
        /// frame, a <see cref="WaitForSeconds"/> for game time, a
        /// <see cref="WaitForEndOfFrame"/> for the end of the frame. It runs to its first
        /// yield at once and ends with the object. The handle stops it; null when
        /// <paramref name="routine"/> is null or the object is gone.</summary>
        public Coroutine StartCoroutine(IEnumerator routine)
        {
            long task = StartRoutine(node, routine);
            return task == 0 ? null : new Coroutine(node, task);
        }

        /// <summary>Ends a routine this object runs; one that has ended, or that another
        /// object runs, is left alone.</summary>
        public void StopCoroutine(Coroutine routine)
        {
            if (routine == null) Log.Error("SceneNode.StopCoroutine: the routine is null");
            else if (routine.node == node) StopRoutine(node, routine.task);
        }

        /// <summary>Ends every task this object runs.</summary>
        public void StopAllCoroutines() { StopRoutines(node); }

        /// <summary>Whether <paramref name="other"/> names the same object (a dead handle equals null).</summary>
        public override bool Equals(object other)
        {
            SceneNode that = other as SceneNode;
            return !ReferenceEquals(that, null) && that.node == node;
        }

        /// <summary>Handles are made afresh by each call, so == compares the objects they name.</summary>
        public static bool operator ==(SceneNode a, SceneNode b) { return ReferenceEquals(a, null) ? ReferenceEquals(b, null) : a.Equals(b); }
        /// <summary>Whether the two name different objects.</summary>
        public static bool operator !=(SceneNode a, SceneNode b) { return !(a == b); }

        /// <summary>The same for handles of the same object.</summary>
        public override int GetHashCode() { return node.GetHashCode(); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern System.IntPtr FindNode(string name);
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern System.IntPtr FindChildNode(System.IntPtr node, string path);
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern bool Alive(System.IntPtr node);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string GetName(System.IntPtr node);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetName(System.IntPtr node, string name);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool ActiveSelf(System.IntPtr node);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool ActiveInHierarchy(System.IntPtr node);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetActiveNode(System.IntPtr node, bool active);
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern int ChildCount(System.IntPtr node);
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern System.IntPtr ChildNode(System.IntPtr node, int index);
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern System.IntPtr ParentNode(System.IntPtr node);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern Vector3 GetPosition(System.IntPtr node);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetPosition(System.IntPtr node, Vector3 position);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern System.IntPtr FindComponent(System.IntPtr node, string type);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern System.IntPtr AddComponentOf(System.IntPtr node, string type);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern long StartRoutine(System.IntPtr node, IEnumerator routine);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void StopRoutine(System.IntPtr node, long task);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void StopRoutines(System.IntPtr node);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern System.IntPtr CreateNode(string name, System.IntPtr parent);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern System.IntPtr InstantiateTemplate(string path, System.IntPtr parent);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void DestroyNode(System.IntPtr node);
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Reparent(System.IntPtr node, System.IntPtr parent, bool worldPositionStays);
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern int SiblingIndex(System.IntPtr node);
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void SetSibling(System.IntPtr node, int index);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern System.IntPtr[] ComponentsInChildren(System.IntPtr node, string type, bool includeInactive);
    }
}
