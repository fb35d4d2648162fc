using Brindlemoor;

namespace HotFix_Project
{
    // Application from script code: a game that plays by itself headless ends
    // the run when it is done, and leaves a window open to its player.
    public static class ApplicationTests
    {
        public static void EndIfHeadless()
        {
            Log.Info("application: headless " + Application.isHeadless);
            if (Application.isHeadless) Application.Quit();
        }
    }
}
