using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;

namespace Brindlemoor
{
    /// <summary>
    /// Rewarded videos. Set <see cref="UserId"/>, <see cref="PublicIp"/>,
    /// <see cref="AdIds"/> and the callbacks, call <see cref="Init"/> once, then
    /// <see cref="LoadRewardAd"/> and, once <see cref="RewardVideoLoadFinished"/>
    /// says the video arrived (or <see cref="IsRewardVideoAdLoadSuccess"/> says so),
    /// <see cref="ShowRewardAd"/>. Every callback runs on the main thread; one left
    /// null is skipped.
    /// </summary>
    public sealed class RewardAdManager
    {
        static readonly RewardAdManager instance = new RewardAdManager();

        Action<bool> onSdkInit;
        Action<string> onAdShow;
        Action<string> onAdClick;
        Action<string, double, bool, bool> onRewarded;
        Action<bool> onComplete;
        Action<bool> onLoadFinished;

        RewardAdManager() { AdIds = new List<string>(); }

        /// <summary>The manager, or null when the shell has none.</summary>
        public static RewardAdManager Instance { get { return HasInstance() ? instance : null; } }

        /// <summary>The player's id, sealed into every reward request ("0" until set).</summary>
        public string UserId { get { return GetText(0); } set { SetText(0, value); } }

        /// <summary>The device's public address as the script learned it ("" until set).</summary>
        public string PublicIp { get { return GetText(1); } set { SetText(1, value); } }

        /// <summary>Placement ids of reward videos; each load picks one at random (a fixed one when empty).</summary>
        public List<string> AdIds;

        /// <summary>The SDK finished starting, with its success flag.</summary>
        public Action<bool> ActionOnSDKInit { get { return onSdkInit; } set { onSdkInit = value; SetCallback(0, value); } }

        /// <summary>A reward video started showing; the argument is the transaction id, always "" then.</summary>
        public Action<string> ActionOnAdShow { get { return onAdShow; } set { onAdShow = value; SetCallback(1, value); } }

        /// <summary>The player clicked the video; the argument is the transaction id.</summary>
        public Action<string> ActionOnAdClick { get { return onAdClick; } set { onAdClick = value; SetCallback(2, value); } }

        /// <summary>
        /// The network reported the reward: transaction id, eCPM (0 when absent or
        /// not a number), whether the reward was verified, whether the player clicked.
        /// </summary>
        public Action<string, double, bool, bool> ActionOnRewarded { get { return onRewarded; } set { onRewarded = value; SetCallback(3, value); } }

        /// <summary>The video played to its end; the argument says whether the player clicked.</summary>
        public Action<bool> ActionOnComplete { get { return onComplete; } set { onComplete = value; SetCallback(4, value); } }

        /// <summary>
        /// A reward video load ended, once for every <see cref="LoadRewardAd"/>: true when the
        /// video arrived (<see cref="IsRewardVideoAdLoadSuccess"/> is then true and
        /// <see cref="ShowRewardAd"/> shows it), false when the SDK reported an error or the
        /// shell has no SDK (then raised during the call). Handlers stay until removed.
        /// </summary>
        public event Action<bool> RewardVideoLoadFinished
        {
            add { onLoadFinished += value; SetCallback(5, onLoadFinished); }
            remove { onLoadFinished -= value; SetCallback(5, onLoadFinished); }
        }

        /// <summary>Configures and starts the SDK; later calls do nothing.</summary>
        public void Init() { Start(); }

        /// <summary>Whether a loaded reward video waits to be shown.</summary>
        public bool IsRewardVideoAdLoadSuccess() { return IsLoaded(); }

        /// <summary>Loads a reward video with the current <see cref="AdIds"/>, releasing one loaded before.</summary>
        public void LoadRewardAd() { Load(AdIds == null ? new string[0] : AdIds.ToArray()); }

        /// <summary>Shows the loaded reward video; without one it logs "请先加载广告".</summary>
        public void ShowRewardAd() { Show(); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool HasInstance();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string GetText(int field);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetText(int field, string value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetCallback(int slot, Delegate callback);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Start();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool IsLoaded();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Load(string[] adIds);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Show();
    }
}
