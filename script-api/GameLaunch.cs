using System.Runtime.CompilerServices;

namespace Brindlemoor
{
    /// <summary>The shell's entry object: the loading screen and the review flags.</summary>
    public sealed class GameLaunch
    {
        static readonly GameLaunch instance = new GameLaunch();

        GameLaunch() { }

        /// <summary>Null when the shell has no launch object.</summary>
        public static GameLaunch Instance { get { return HasInstance() ? instance : null; } }

        /// <summary>The iOS review switch of the server information document for this package.</summary>
        public bool IsIOSExamine { get { return GetFlag(0); } set { SetFlag(0, value); } }
        /// <summary>The WeChat review switch of the server information document for this package.</summary>
        public bool IsWechatExamine { get { return GetFlag(1); } set { SetFlag(1, value); } }
        /// <summary>The YingYongBao store review switch of the server information document for this
        /// package.</summary>
        public bool IsYingYongBaoExamine { get { return GetFlag(2); } set { SetFlag(2, value); } }

        /// <summary>Removes the loading screen; the other loading-screen calls do nothing afterwards.</summary>
        public void DestroyLoading() { Destroy(); }

        /// <summary>Shows the loading screen (made on first use) at 0 %.</summary>
        public void ShowLoading() { Show(); }

        /// <summary>Moves the loading bar; <paramref name="value"/> from 0 to 1.</summary>
        public void SetLoadingPercent(float value) { SetPercent(value); }

        /// <summary>Shows or hides the "connecting" tip of the loading screen.</summary>
        public void ShowConnectTips(bool isShow) { ConnectTips(isShow); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool HasInstance();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool GetFlag(int flag);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetFlag(int flag, bool value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Destroy();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Show();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetPercent(float value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void ConnectTips(bool isShow);
    }
}
