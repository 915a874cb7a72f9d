"""Builds orvalo's extension module with the repository's own CMake build.

pip runs this from the python/ folder of a checkout; CMake builds the module
and the engine's shared libraries from the folder above, and they are copied
into the package beside each other (the module finds them through $ORIGIN).
Only what is installed on the machine is used; nothing is downloaded.
"""

import os
import pathlib
import shutil
import subprocess
import sys

from setuptools import setup
from setuptools.command.build_py import build_py
from setuptools.dist import Distribution

HERE = pathlib.Path(__file__).resolve().parent
REPOSITORY = HERE.parent


class BuildWithCMake(build_py):
    def run(self):
        super().run()
        build = pathlib.Path(self.get_finalized_command("build").build_temp) / "cmake"
        generator = ["-G", "Ninja"] if shutil.which("ninja") else []
        subprocess.check_call(
            ["cmake", "-S", str(REPOSITORY), "-B", str(build), *generator,
             "-DCMAKE_BUILD_TYPE=Release", "-DORVALO_BUILD_PYTHON=ON",
             "-DORVALO_BUILD_VIEWER=OFF", "-DORVALO_BUILD_TESTS=OFF",
             "-DORVALO_BUILD_BENCH=OFF", f"-DPython3_EXECUTABLE={sys.executable}",
             # The libraries find each other in the package ($ORIGIN of the module),
             # never in this temporary build folder.
             "-DCMAKE_SKIP_BUILD_RPATH=ON"])
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", str(os.cpu_count() or 1))
        subprocess.check_call(["cmake", "--build", str(build), "--target", "_orvalo", "-j", jobs])
        package = pathlib.Path(self.build_lib) / "orvalo"
        for built in (build / "python" / "orvalo").iterdir():
            if built.suffix == ".so" or ".so." in built.name:
                shutil.copy2(built, package / built.name)


class BinaryDistribution(Distribution):
    def has_ext_modules(self):
        return True


setup(cmdclass={"build_py": BuildWithCMake}, distclass=BinaryDistribution)
