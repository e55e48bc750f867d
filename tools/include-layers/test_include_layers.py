#!/usr/bin/env python3
"""The layer check against a small tree: each case is one file with one include."""

import contextlib
import io
import os
import tempfile
import unittest

import include_layers

HEADERS = [
    "platform/include/win/errors.h",
    "platform/registry/RegistryKey.h",
    "platform/machine/TestMachine.h",
    "platform/resources/tests/ResourceData.h",
    "ambr_library/AmbrInterfaces.h",
    "speaker/device/RegManager.h",
]

CASES = [
    # including file, include line, breaks a layer
    ("platform/audio/HostAudioDriver.h", '#include "ambr_library/AmbrInterfaces.h"', True),
    ("platform/audio/tests/KsAudioFiltersTest.cpp", '#include "ambr_library/AmbrInterfaces.h"', True),
    ("platform/audio/KsFilter.cpp", "#include <ambr_library/AmbrInterfaces.h>", True),
    ("platform/audio/KsFilter.cpp", '#include "win/errors.h"', False),
    ("platform/resources/tests/ModuleTest.cpp", '#include "ResourceData.h"', False),
    ("speaker/device/RegManager.cpp", '#include "platform/registry/RegistryKey.h"', True),
    ("speaker/device/RegManager.cpp", '  #  include "platform/registry/RegistryKey.h"', True),
    ("speaker/device/RegManager.cpp", '#include "win/errors.h"', False),
    ("speaker/device/RegManager.cpp", '#include "RegManager.h"', False),
    ("speaker/device/RegManager.cpp", '#include "ambr_library/AmbrInterfaces.h"', False),
    ("speaker/device/tests/RegManagerTest.cpp", '#include "platform/machine/TestMachine.h"', False),
    ("tools/ambr-render/EffectHost.cpp", '#include "platform/registry/RegistryKey.h"', False),
    ("Coinstaller/Coinstaller.cpp", '#include "platform/generated/Missing.h"', False),
]


class IncludeLayersTest(unittest.TestCase):
    def test_each_include_is_judged_by_the_layers(self):
        for including, line, breaks in CASES:
            with self.subTest(including=including, line=line), tempfile.TemporaryDirectory() as root:
                for header in HEADERS + [including]:
                    os.makedirs(os.path.join(root, os.path.dirname(header)), exist_ok=True)
                    with open(os.path.join(root, header), "a", encoding="utf-8") as out:
                        out.write(line + "\n" if header == including else "")
                found = include_layers.breaches(root)
                self.assertEqual(len(found), 1 if breaks else 0, found)
                if breaks:
                    self.assertTrue(found[0].startswith(including + ":1: includes "), found[0])

    def test_the_exit_status_says_whether_a_layer_is_broken(self):
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, "platform/user"))
            os.makedirs(os.path.join(root, "speaker/panel"))
            with open(os.path.join(root, "speaker/panel/Panel.h"), "w", encoding="utf-8") as out:
                out.write("#pragma once\n")
            with open(os.path.join(root, "platform/user/Window.h"), "w", encoding="utf-8") as out:
                out.write("#pragma once\n")
            self.assertEqual(include_layers.main(["include_layers.py", root]), 0)
            with open(os.path.join(root, "platform/user/Window.h"), "a", encoding="utf-8") as out:
                out.write('#include "speaker/panel/Panel.h"\n')
            report = io.StringIO()
            with contextlib.redirect_stdout(report):
                self.assertEqual(include_layers.main(["include_layers.py", root]), 1)
            self.assertIn("platform/user/Window.h:2: includes speaker/panel/Panel.h", report.getvalue())


if __name__ == "__main__":
    unittest.main()
