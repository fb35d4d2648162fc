using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;

namespace Brindlemoor
{
    /// <summary>Shows a sequence of sprites in the image on its object, <see cref="fps"/> a
    /// second. Without <see cref="loop"/> it stops on the last frame. The frames come from the
    /// template's path and count when it starts, from <see cref="LoadFrames"/> or from
    /// <see cref="SetFrames"/>.</summary>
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

        /// <summary>Loads <paramref name="count"/> frames now, as the component does when it starts
        /// with a template's path and count: <paramref name="path"/> with "{0}" replaced by each frame
        /// number, written with at least 4 digits ("textures/burst{0}.png" gives
        /// "textures/burst0000.png", "textures/burst0001.png", ...); frames that do not load are left
        /// out. The first frame is shown in the object's image at once, so an animation made by script
        /// code shows no empty (solid) frame before it plays. The path and count are kept: a start
        /// after this call loads the same frames.</summary>
        public void LoadFrames(string path, int count) { Load(node, component, path ?? "", count); }

        /// <summary>Frames per second (30 unless the template says otherwise); 0 keeps the frame
        /// shown for ever.</summary>
        public float fps { get { return GetSetting(node, component, 0); } set { SetSetting(node, component, 0, value); } }

        /// <summary>Whether it starts over after the last frame (true unless the template says
        /// otherwise); without, it stops on the last frame and disables itself.</summary>
        public bool loop { get { return GetSetting(node, component, 1) != 0; } set { SetSetting(node, component, 1, value ? 1 : 0); } }

        /// <summary>The index of the frame last advanced to.</summary>
        public int GetCurrentFrameIndex() { return CurrentFrame(node, component); }

        /// <summary>How many frames it has (those that loaded, or were set).</summary>
        public int frameCount { get { return FrameCount(node, component); } }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern void PlayNow(IntPtr node, IntPtr component);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void StopNow(IntPtr node, IntPtr component);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetFrameHandles(IntPtr node, IntPtr component, IntPtr[] handles);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int CurrentFrame(IntPtr node, IntPtr component);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int FrameCount(IntPtr node, IntPtr component);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Load(IntPtr node, IntPtr component, string path, int count);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern float GetSetting(IntPtr node, IntPtr component, int field);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetSetting(IntPtr node, IntPtr component, int field, float value);
    }
}
