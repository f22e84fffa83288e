#!/usr/bin/env python3
"""Writes a pseudo-translation of a catalog: every text in brackets, its placeholders and
access keys kept, so that a text that does not come out in brackets at run time did not go
through the translator under the context the catalog files it under.

    pseudo-translate.py CATALOG.ts LANGUAGE OUT.ts
"""
import sys
import xml.etree.ElementTree as ET


def main(catalog, language, out):
    tree = ET.parse(catalog)
    root = tree.getroot()
    root.set("language", language)
    messages = root.iter("message")
    for message in messages:
        marked = "[" + message.findtext("source") + "]"
        translation = message.find("translation")
        translation.clear()
        if message.get("numerus") == "yes":
            ET.SubElement(translation, "numerusform").text = marked
        else:
            translation.text = marked
    tree.write(out, encoding="utf-8", xml_declaration=True)


if __name__ == "__main__":
    main(*sys.argv[1:])
