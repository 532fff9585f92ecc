"""The Python examples run against the simulator."""

import os
import subprocess
import sys

import pytest

from conftest import BUILD

EXAMPLES = os.path.join(os.path.dirname(__file__), "..", "..", "examples", "python")


def run(name, sim, *extra):
    env = dict(os.environ)
    env["PYTHONPATH"] = os.pathsep.join(filter(None, [os.path.join(BUILD, "python"), env.get("PYTHONPATH")]))
    return subprocess.run([sys.executable, os.path.join(EXAMPLES, name), "127.0.0.1", str(sim.port), *extra],
                          capture_output=True, text=True, timeout=120, env=env)


def test_quickstart(sim):
    result = run("quickstart.py", sim)
    assert result.returncode == 0, result.stdout + result.stderr
    for expected in ("start-up -> <ROBOT_SERVICE_STATE.ROBOT_SERVICE_WORKING: 2>", "IK reproduces the joints",
                     "U_DO_03 set by name: 1", "move interrupted: event 1300", "waypoints arrived in one second", "logged out"):
        assert expected in result.stdout


def test_live_plot_draws_or_says_why_not(sim, tmp_path):
    out = tmp_path / "plot.png"
    result = run("live_plot.py", sim, "--seconds", "1.5", "--save", str(out))
    assert result.returncode == 0, result.stdout + result.stderr
    assert out.exists() or "matplotlib is not installed" in result.stdout


def test_posefile_track_shows_its_progress_to_the_end(sim):
    result = run("posefile_track.py", sim)
    assert result.returncode == 0, result.stdout + result.stderr
    for expected in ("55 poses, cut at lines: 1 41 55", "pose 55/55", "torch tip at", "logged out"):
        assert expected in result.stdout
