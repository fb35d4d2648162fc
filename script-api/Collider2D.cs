using System;
using System.Runtime.CompilerServices;

namespace Brindlemoor
{
    /// <summary>A 2D trigger area on its object. While it is enabled on an active
    /// object it reports overlaps with other colliders, every physics step, to
    /// the components of both objects that watch triggers (such as
    /// <see cref="PanelWordMove"/>). It goes where its object goes, however the
    /// object is moved. Sizes are in the object's units: design units for UI objects.
    /// Script code finds and adds the concrete kinds, <see cref="BoxCollider2D"/>
    /// and <see cref="CircleCollider2D"/>.</summary>
    public abstract class Collider2D : Component
    {
        internal Collider2D(IntPtr node, IntPtr component) : base(node, component) { }

        /// <summary>The area's centre relative to the object's position.</summary>
        public Vector2 offset { get { return GetOffset(node, component); } set { SetOffset(node, component, value); } }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern Vector2 GetOffset(IntPtr node, IntPtr component);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetOffset(IntPtr node, IntPtr component, Vector2 offset);
    }

    /// <summary>A rectangular trigger area, turned with its object.</summary>
    public sealed class BoxCollider2D : Collider2D
    {
        internal BoxCollider2D(IntPtr node, IntPtr component) : base(node, component) { }

        /// <summary>Width and height; negative parts count as 0.</summary>
        public Vector2 size { get { return GetSize(node, component); } set { SetSize(node, component, value); } }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern Vector2 GetSize(IntPtr node, IntPtr component);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetSize(IntPtr node, IntPtr component, Vector2 size);
    }

    /// <summary>A round trigger area.</summary>
    public sealed class CircleCollider2D : Collider2D
    {
        internal CircleCollider2D(IntPtr node, IntPtr component) : base(node, component) { }

        /// <summary>A negative radius counts as 0.</summary>
        public float radius { get { return GetRadius(node, component); } set { SetRadius(node, component, value); } }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern float GetRadius(IntPtr node, IntPtr component);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetRadius(IntPtr node, IntPtr component, float radius);
    }
}
