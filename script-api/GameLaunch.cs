using System.Runtime.CompilerServices;

namespace Brindlemoor
{
    // The shell's entry object: the loading screen and the review flags.
    public sealed class GameLaunch
    {
        static readonly GameLaunch instance = new GameLaunch();

        GameLaunch() { }

        // Null when the shell has no launch object.
        public static GameLaunch Instance { get { return HasInstance() ? instance : null; } }

        public bool IsIOSExamine { get { return GetFlag(0); } set { SetFlag(0, value); } }
        public bool IsWechatExamine { get { return GetFlag(1); } set { SetFlag(1, value); } }
        public bool IsYingYongBaoExamine { get { return GetFlag(2); } set { SetFlag(2, value); } }

        public void DestroyLoading() { Destroy(); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool HasInstance();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool GetFlag(int flag);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetFlag(int flag, bool value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Destroy();
    }
}
