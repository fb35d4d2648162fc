#!/usr/bin/env python3
"""The reference page written from a small mcs -doc file: generic types and
methods read with their type parameters, documented parameters are listed,
finalisers are left out.

    script-api-reference-test.py GENERATOR WORK_DIR
"""
import os
import subprocess
import sys

DOC = """<?xml version="1.0"?>
<doc><assembly><name>Brindlemoor.ScriptApi</name></assembly><members>
<member name="T:Brindlemoor.Pool`1"><summary>A pool.</summary><typeparam name="TItem">What it holds.</typeparam></member>
<member name="M:Brindlemoor.Pool`1.Put(`0)"><summary>Keeps one.</summary></member>
<member name="T:Brindlemoor.Table`2"><summary>A table.</summary></member>
<member name="M:Brindlemoor.Table`2.Get(`0,`1)"><summary>Reads.</summary></member>
<member name="M:Brindlemoor.SceneNode.GetComponentsInChildren``1(System.Boolean)"><summary>Finds.</summary></member>
<member name="M:Brindlemoor.UtilsCommon.StableSort``1(System.Collections.Generic.List{``0},System.Comparison{``0})"><summary>Sorts.</summary></member>
<member name="M:Brindlemoor.Sprite.Finalize"><summary>Frees the handle.</summary></member>
<member name="M:Brindlemoor.Text.#ctor(System.String)"><summary>Makes.</summary><param name="text">Shown.</param></member>
</members></doc>
"""

# (what, a line the page must hold)
CASES = [
    ("a generic type by its documented parameter", "## Pool<TItem>"),
    ("its member's parameter named", "- `Put(TItem)` (method): Keeps one."),
    ("a type parameter documented", "A pool. *TItem*: What it holds."),
    ("undocumented type parameters numbered", "## Table<T1,T2>"),
    ("their member", "- `Get(T1,T2)` (method): Reads."),
    ("a generic method", "- `GetComponentsInChildren<T>(Boolean)` (method): Finds."),
    ("a method parameter inside a generic type", "- `StableSort<T>(List<T>,Comparison<T>)` (method): Sorts."),
    ("a constructor with a parameter", "- `(constructor)(String)` (method): Makes. *text*: Shown."),
]


def main(generator, work):
    os.makedirs(work, exist_ok=True)
    source, target = os.path.join(work, "doc.xml"), os.path.join(work, "reference.md")
    with open(source, "w", encoding="utf-8") as out:
        out.write(DOC)
    subprocess.run([sys.executable, generator, source, target], check=True)
    with open(target, encoding="utf-8") as page:
        lines = page.read().splitlines()
    failed = [(what, line) for what, line in CASES if line not in lines]
    for what, line in failed:
        print("missing (%s): %s" % (what, line))
    stray = [line for line in lines if "``" in line or "`1" in line or "`2" in line or "Finalize" in line]
    for line in stray:
        print("arity marker or finaliser left: " + line)
    return 1 if failed or stray else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
