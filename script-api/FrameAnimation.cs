using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;

namespace Brindlemoor
{
    /// <summary>Shows a sequence of sprites in the image on its object, at the
    /// template's frames per second. Without looping it stops on the last frame.</summary>
    public sealed class FrameAnimation : Component
    {
        internal FrameAnimation(IntPtr node, IntPtr component) : base(node, component) { }

        /// <summary>Starts over (and enables the component): the next frame shows frame 1;
        /// frame 0 comes round when a loop wraps.</summary>
        public void Play() { PlayNow(node, component); }

        /// <summary>Stops on the frame shown (disables the component).</summary>
        public void Stop() { StopNow(node, component); }

        /// <summary>Replaces the frames; null entries are left out, null clears them.</summary>
        public void SetFrames(IList<Sprite> frames)
        {
            IntPtr[] handles = new IntPtr[frames == null ? 0 : frames.Count];
            for (int i = 0; i < handles.Length; i++) handles[i] = frames[i] == null ? IntPtr.Zero : frames[i].handle;
            SetFrameHandles(node, component, handles);
        }

        /// <summary>The index of the frame last advanced to.</summary>
        public int GetCurrentFrameIndex() { return CurrentFrame(node, component); }

        /// <summary>How many frames it has (those that loaded, or were set).</summary>
        public int frameCount { get { return FrameCount(node, component); } }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern void PlayNow(IntPtr node, IntPtr component);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void StopNow(IntPtr node, IntPtr component);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetFrameHandles(IntPtr node, IntPtr component, IntPtr[] handles);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int CurrentFrame(IntPtr node, IntPtr component);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int FrameCount(IntPtr node, IntPtr component);
    }
}
