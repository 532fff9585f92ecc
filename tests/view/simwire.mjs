// Asks the controller simulator for its joint angles over its own protocol,
// without the library: the browser test's independent view of the arm.
import net from 'node:net';

const START = Buffer.from([0xee, 0xcc, 0xff, 0xff]);
const TRAILER = Buffer.from([0, 0, 0, 0, 0xff, 0xff, 0xff, 0xff]);
const GET_JOINT_ANGLE = 10;

function frame(command, payload) {
  const head = Buffer.alloc(12);
  START.copy(head, 0);
  head.writeUInt32LE(payload.length + 12, 4);
  head.writeUInt32LE(command, 8);
  return Buffer.concat([head, payload, TRAILER]);
}

function readVarint(buf, at) {
  let value = 0, shift = 0;
  for (;;) {
    const b = buf[at++];
    value += (b & 0x7f) * 2 ** shift;
    if (!(b & 0x80)) return [value, at];
    shift += 7;
  }
}

// Fields of one protobuf message: number -> list of raw values.
function fields(buf) {
  const out = new Map();
  for (let at = 0; at < buf.length;) {
    let key;
    [key, at] = readVarint(buf, at);
    const number = Math.floor(key / 8), wire = key & 7;
    let value;
    if (wire === 0) [value, at] = readVarint(buf, at);
    else if (wire === 1) { value = buf.readDoubleLE(at); at += 8; }
    else if (wire === 5) { value = buf.readFloatLE(at); at += 4; }
    else if (wire === 2) {
      let length;
      [length, at] = readVarint(buf, at);
      value = buf.subarray(at, at + length);
      at += length;
    } else throw new Error('unexpected wire type ' + wire);
    if (!out.has(number)) out.set(number, []);
    out.get(number).push(value);
  }
  return out;
}

export function simulatorJoints(port, timeoutMs = 3000) {
  return new Promise((resolve, reject) => {
    const socket = net.connect(port, '127.0.0.1');
    let received = Buffer.alloc(0);
    const timer = setTimeout(() => { socket.destroy(); reject(new Error('simulator did not answer')); }, timeoutMs);
    socket.on('error', (e) => { clearTimeout(timer); reject(e); });
    socket.on('connect', () => socket.write(frame(GET_JOINT_ANGLE, Buffer.alloc(0))));
    socket.on('data', (chunk) => {
      received = Buffer.concat([received, chunk]);
      while (received.length >= 12) {
        const length = received.readUInt32LE(4);
        if (received.length < 8 + length) return;
        const command = received.readUInt32LE(8);
        const payload = received.subarray(12, length);
        received = received.subarray(8 + length);
        if (command !== GET_JOINT_ANGLE) continue;
        clearTimeout(timer);
        socket.destroy();
        const angle = fields(fields(payload).get(1)[0]);
        resolve([1, 2, 3, 4, 5, 6].map((n) => angle.get(n)[0]));
        return;
      }
    });
  });
}
