#!/usr/bin/env python3
"""Turns the C# compiler's XML documentation of the script API (mcs -doc)
into one Markdown page: a section per type, its documented members below it.

    script-api-reference.py Brindlemoor.ScriptApi.xml script-api-reference.md
"""
import re
import sys
import xml.etree.ElementTree as ET


def inline(element):
    """The element's text with <see>, <paramref>, <c> and the like as code."""
    parts = [element.text or ""]
    for child in element:
        if child.tag in ("see", "seealso"):
            ref = child.get("cref") or child.get("langword") or ""
            ref = re.sub(r"\(.*\)$", "", ref)  # an overload's signature reads as noise in prose
            parts.append("`" + re.sub(r"^[A-Z]:", "", ref).replace("Brindlemoor.", "") + "`")
        elif child.tag in ("paramref", "typeparamref"):
            parts.append("`" + child.get("name", "") + "`")
        elif child.tag == "c":
            parts.append("`" + inline(child) + "`")
        else:
            parts.append(inline(child))
        parts.append(child.tail or "")
    return re.sub(r"\s+", " ", "".join(parts)).strip()


def type_parameters(count, documented):
    """The names of `count` generic parameters: the documented ones, else T or T1..Tn."""
    if len(documented) == count:
        return documented
    return ["T"] if count == 1 else ["T%d" % (i + 1) for i in range(count)]


def generic(name, marker, documented):
    """'Pool<T>' for 'Pool`1' (marker '`'), 'Get<T>' for 'Get``1' (marker '``')."""
    match = re.search(re.escape(marker) + r"(\d+)$", name)
    if not match:
        return name, []
    names = type_parameters(int(match.group(1)), documented)
    return name[: match.start()] + "<" + ",".join(names) + ">", names


def owner_and_name(member, documented, type_names):
    """('Brindlemoor.Text', 'text') for 'P:Brindlemoor.Text.text'; generic arities
    ('Pool`1', 'Get``1(``0)') become type parameters ('Pool<T>', 'Get<T>(T)')."""
    kind, _, full = member.partition(":")
    signature = ""
    if "(" in full:
        full, signature = full[: full.index("(")], full[full.index("("):]
    if kind == "T":
        return generic(full, "`", type_names.get(full, []))[0], None, kind
    owner, _, name = full.rpartition(".")
    owner, owner_names = generic(owner, "`", type_names.get(owner, []))
    name, method_names = generic(name.replace("#ctor", "(constructor)"), "``", documented)
    signature = re.sub(r"``(\d+)", lambda m: method_names[int(m.group(1))], signature)
    signature = re.sub(r"`(\d+)", lambda m: owner_names[int(m.group(1))], signature)
    return owner, name + simplify(signature), kind


def simplify(signature):
    return re.sub(r"[\w.]+\.(\w+)", r"\1", signature).replace("{", "<").replace("}", ">")


KIND = {"M": "method", "P": "property", "F": "field", "E": "event"}


def main(source, target):
    members = ET.parse(source).getroot().find("members")
    types, entries = {}, {}
    documented = {member.get("name"): [t.get("name", "") for t in member.findall("typeparam")] for member in members}
    type_names = {name[2:]: names for name, names in documented.items() if name.startswith("T:")}
    for member in members:
        if member.get("name").endswith(".Finalize"):
            continue  # the runtime's, never called by script code
        owner, name, kind = owner_and_name(member.get("name"), documented[member.get("name")], type_names)
        summary = member.find("summary")
        text = inline(summary) if summary is not None else ""
        for param in member.findall("typeparam") + member.findall("param"):
            text += " *" + param.get("name", "") + "*: " + inline(param).rstrip(".") + "."
        returns = member.find("returns")
        if returns is not None:
            text += " Returns: " + inline(returns)
        if name is None:
            types[owner] = text
        else:
            entries.setdefault(owner, []).append((name, KIND.get(kind, kind), text))
    lines = ["# Script API reference", "",
             "Generated at build time from the doc comments of `script-api/*.cs`; the types are in",
             "the namespace `Brindlemoor` unless named otherwise. Write a game script as",
             "[Writing a game script](writing-a-game-script.md) describes.", ""]
    for owner in sorted(set(types) | set(entries)):
        lines += ["## " + owner.replace("Brindlemoor.", ""), ""]
        if types.get(owner):
            lines += [types[owner], ""]
        for name, kind, text in entries.get(owner, []):
            lines.append("- `" + name + "` (" + kind + ")" + (": " + text if text else ""))
        lines.append("")
    with open(target, "w", encoding="utf-8") as out:
        out.write("\n".join(lines))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
