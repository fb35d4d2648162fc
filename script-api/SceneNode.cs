using System;
using System.Collections;
using System.Runtime.CompilerServices;

namespace Brindlemoor
{
    // A handle to an object of the shell's scene. The shell checks every call
    // against the live scene, so a handle to a destroyed object answers
    // defaults instead of touching freed memory; IsAlive says which.
    public sealed class SceneNode
    {
        readonly System.IntPtr node;

        SceneNode(System.IntPtr node) { this.node = node; }

        internal static SceneNode Wrap(System.IntPtr node) { return node == System.IntPtr.Zero ? null : new SceneNode(node); }

        // The first object of this name in the scene, depth first; null when none.
        public static SceneNode Find(string name) { return Wrap(FindNode(name)); }

        // A descendant by slash path of child names ("Panel/Ok"); null when none.
        public SceneNode FindChild(string path) { return Wrap(FindChildNode(node, path)); }

        public bool IsAlive { get { return Alive(node); } }
        public string name { get { return GetName(node); } set { SetName(node, value); } }
        public bool activeSelf { get { return ActiveSelf(node); } }
        public bool activeInHierarchy { get { return ActiveInHierarchy(node); } }
        public void SetActive(bool active) { SetActiveNode(node, active); }
        public int childCount { get { return ChildCount(node); } }
        public SceneNode GetChild(int index) { return Wrap(ChildNode(node, index)); }
        public SceneNode parent { get { return Wrap(ParentNode(node)); } }

        // The first component of this type on the object; null when it has none.
        public T GetComponent<T>() where T : Component { return GetComponent(typeof(T)) as T; }

        public Component GetComponent(Type type)
        {
            string kind = Component.KindOf(type, "SceneNode.GetComponent");
            return kind == null ? null : GetComponent(kind);
        }

        // By the type's short name ("ChildTools", "Text").
        public Component GetComponent(string type) { return Component.Wrap(node, FindComponent(node, type)); }

        // A new component, set up as a template sets it up; null (logged) for the base type.
        public T AddComponent<T>() where T : Component
        {
            return Component.Wrap(node, AddComponentOf(node, typeof(T).Name)) as T;
        }

        public Vector3 localPosition { get { return GetPosition(node); } set { SetPosition(node, value); } }

        // Runs a routine as a task on this object: yield null for the next
        // frame, a WaitForSeconds for game time, a WaitForEndOfFrame for the
        // end of the frame. It ends with the object.
        public void StartCoroutine(IEnumerator routine) { StartRoutine(node, routine); }

        public override bool Equals(object other)
        {
            SceneNode that = other as SceneNode;
            return !ReferenceEquals(that, null) && that.node == node;
        }

        // Handles are made afresh by each call, so == compares the objects they name.
        public static bool operator ==(SceneNode a, SceneNode b) { return ReferenceEquals(a, null) ? ReferenceEquals(b, null) : a.Equals(b); }
        public static bool operator !=(SceneNode a, SceneNode b) { return !(a == b); }

        public override int GetHashCode() { return node.GetHashCode(); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern System.IntPtr FindNode(string name);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern System.IntPtr FindChildNode(System.IntPtr node, string path);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool Alive(System.IntPtr node);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string GetName(System.IntPtr node);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetName(System.IntPtr node, string name);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool ActiveSelf(System.IntPtr node);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool ActiveInHierarchy(System.IntPtr node);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetActiveNode(System.IntPtr node, bool active);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int ChildCount(System.IntPtr node);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern System.IntPtr ChildNode(System.IntPtr node, int index);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern System.IntPtr ParentNode(System.IntPtr node);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern Vector3 GetPosition(System.IntPtr node);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetPosition(System.IntPtr node, Vector3 position);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern System.IntPtr FindComponent(System.IntPtr node, string type);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern System.IntPtr AddComponentOf(System.IntPtr node, string type);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void StartRoutine(System.IntPtr node, IEnumerator routine);
    }
}
