namespace Brindlemoor
{
    /// <summary>A documented type with one member left bare, for the doc comment check.</summary>
    public static class Undocumented
    {
        public static int Member;
    }
}
