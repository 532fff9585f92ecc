"""Records: readable, comparable, and convertible from and to plain sequences."""

import copy

import pytest

import zarnrobot as z


def test_vector_records_convert_from_and_to_sequences():
    p = z.Pos(0.1, 0.2, 0.3)
    assert list(p) == [0.1, 0.2, 0.3]
    assert p == (0.1, 0.2, 0.3) and p == z.Pos([0.1, 0.2, 0.3]) and p != z.Pos(0.1, 0.2, 0.4)
    assert repr(p) == "Pos(x=0.1, y=0.2, z=0.3)"
    j = z.JointParam([1, 2, 3, 4, 5, 6])
    assert tuple(j) == (1, 2, 3, 4, 5, 6) and len(j) == 6 and j[5] == 6 and j == z.JointParam(1, 2, 3, 4, 5, 6)
    assert z.Ori(x=1) == (0, 1, 0, 0)


def test_sequences_are_accepted_where_records_are_expected():
    si = z.ServiceInterface()
    try:
        code, rpy = si.quaternionToRPY((1, 0, 0, 0))
        assert code == 0 and rpy == (0, 0, 0)
        code, ori = si.RPYToQuaternion([0, 0, 0])
        assert code == 0 and ori == z.Ori(1, 0, 0, 0)
    finally:
        si.close()


@pytest.mark.parametrize("args, error", [(([1, 2],), ValueError), (("abc",), TypeError), ((1, 2, "x"), TypeError),
                                         ((1, 2, 3, 4), TypeError)])
def test_wrong_values_raise_clear_errors(args, error):
    with pytest.raises(error):
        z.Pos(*args)


@pytest.mark.parametrize("bad, error", [([1, 2], ValueError), ("abcdef", TypeError), ([1, 2, 3, 4, 5, "x"], TypeError)])
def test_wrong_joint_lists_raise_clear_errors(bad, error):
    with pytest.raises(error):
        z.JointParam(jointPos=bad)
    si = z.ServiceInterface()
    try:
        with pytest.raises(error):
            si.robotServiceRobotIk(bad, z.Pos(), z.Ori(1, 0, 0, 0))
    finally:
        si.close()


def test_nested_records_are_references_and_copies_are_independent():
    wp = z.wayPoint_S()
    wp.cartPos.x = 1.5
    wp.jointpos = [1, 2, 3, 4, 5, 6]
    assert wp.cartPos == (1.5, 0, 0) and wp.jointpos == [1, 2, 3, 4, 5, 6]
    other = copy.deepcopy(wp)
    other.cartPos.y = 9
    assert wp.cartPos.y == 0 and other != wp
    assert "cartPos=Pos(x=1.5" in repr(wp)
    with pytest.raises(TypeError):
        hash(wp)


def test_texts_and_bytes_keep_their_limits():
    io = z.RobotIoDesc(ioName="U_DO_03", ioType=z.BoardUserDigitalOutput, ioAddr=35)
    assert io.ioName == "U_DO_03" and io.ioType == z.BoardUserDigitalOutput
    with pytest.raises(ValueError):
        io.ioName = "x" * 32  # 31 characters and the terminating zero
    rec = z.RobotRecongnitionParam(type=1, dataLen=3, data=b"\x01\x02\x03")
    assert rec.data[:4] == b"\x01\x02\x03\x00" and len(rec.data) == 256
    with pytest.raises(ValueError):
        rec.data = bytes(257)
    with pytest.raises((TypeError, ValueError)):
        z.RobotDiagnosisIODesc(addr=300)  # one byte


def test_events_and_unknown_fields():
    e = z.RobotEventInfo(27, 0, "Server disconnected.")
    assert e.eventType == 27 and e == z.RobotEventInfo(eventType=27, eventContent="Server disconnected.")
    with pytest.raises(TypeError):
        z.Pos(w=1)


def test_numpy_arrays_are_accepted_when_numpy_is_installed():
    np = pytest.importorskip("numpy")
    p = z.Pos(np.array([0.1, 0.2, 0.3]))
    assert p == (0.1, 0.2, 0.3)
    assert np.allclose(np.asarray(z.JointParam(np.arange(6.0))), np.arange(6.0))
    si = z.ServiceInterface()
    try:
        code, wp = si.robotServiceRobotFk(np.zeros(6))
        assert code == 0
    finally:
        si.close()
