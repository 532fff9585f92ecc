// A minimal client of Chromium's DevTools protocol over --remote-debugging-pipe:
// requests go to the browser's descriptor 3, answers and events come from its
// descriptor 4, one JSON text per message, each ended by a zero byte.

export class DevToolsPipe {
  constructor(toBrowser, fromBrowser) {
    this.toBrowser = toBrowser;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = new Set();
    this.closed = false;
    let buffered = Buffer.alloc(0);
    fromBrowser.on('data', (chunk) => {
      buffered = Buffer.concat([buffered, chunk]);
      for (let end = buffered.indexOf(0); end >= 0; end = buffered.indexOf(0)) {
        const text = buffered.subarray(0, end).toString('utf8');
        buffered = buffered.subarray(end + 1);
        this.dispatch(JSON.parse(text));
      }
    });
    fromBrowser.on('close', () => {
      this.closed = true;
      for (const { reject } of this.pending.values()) reject(new Error('browser closed the pipe'));
      this.pending.clear();
    });
  }

  dispatch(message) {
    if (message.id !== undefined) {
      const waiter = this.pending.get(message.id);
      if (!waiter) return;
      this.pending.delete(message.id);
      clearTimeout(waiter.timer);
      if (message.error) waiter.reject(new Error(waiter.method + ': ' + message.error.message));
      else waiter.resolve(message.result);
      return;
    }
    for (const listener of this.listeners) listener(message);
  }

  send(method, params = {}, sessionId = undefined, timeoutMs = 30000) {
    if (this.closed) return Promise.reject(new Error('browser pipe closed'));
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        this.pending.delete(id);
        reject(new Error(method + ': no answer in ' + timeoutMs + ' ms'));
      }, timeoutMs);
      this.pending.set(id, { resolve, reject, timer, method });
      this.toBrowser.write(JSON.stringify(message) + '\0');
    });
  }

  onEvent(listener) {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  waitForEvent(method, sessionId, timeoutMs) {
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        stop();
        reject(new Error('no ' + method + ' in ' + timeoutMs + ' ms'));
      }, timeoutMs);
      const stop = this.onEvent((message) => {
        if (message.method === method && message.sessionId === sessionId) {
          clearTimeout(timer);
          stop();
          resolve(message.params);
        }
      });
    });
  }
}

// One page (tab) of the browser, with its session.
export class Page {
  constructor(pipe, sessionId, targetId) {
    this.pipe = pipe;
    this.sessionId = sessionId;
    this.targetId = targetId;
  }

  static async open(pipe) {
    const { targetId } = await pipe.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await pipe.send('Target.attachToTarget', { targetId, flatten: true });
    return new Page(pipe, sessionId, targetId);
  }

  send(method, params = {}, timeoutMs = 30000) {
    return this.pipe.send(method, params, this.sessionId, timeoutMs);
  }

  onEvent(listener) {
    return this.pipe.onEvent((message) => {
      if (message.sessionId === this.sessionId) listener(message.method, message.params);
    });
  }

  waitForEvent(method, timeoutMs) {
    return this.pipe.waitForEvent(method, this.sessionId, timeoutMs);
  }

  // The value of a page expression (awaited when it is a promise).
  async evaluate(expression) {
    const result = await this.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
    if (result.exceptionDetails) {
      const details = result.exceptionDetails;
      throw new Error('page threw: ' + (details.exception ? details.exception.description : details.text));
    }
    return result.result.value;
  }

  // Evaluates until the value is truthy; the value, or an error after timeoutMs.
  async waitFor(expression, timeoutMs, what) {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
      const value = await this.evaluate(expression);
      if (value) return value;
      if (Date.now() > deadline) throw new Error('timed out waiting for ' + (what || expression));
      await new Promise((r) => setTimeout(r, 100));
    }
  }

  async screenshot(clip) {
    const params = { format: 'png' };
    if (clip) params.clip = { ...clip, scale: 1 };
    const { data } = await this.send('Page.captureScreenshot', params);
    return Buffer.from(data, 'base64');
  }
}
