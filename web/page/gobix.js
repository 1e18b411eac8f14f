// The page around the game's WebAssembly module: the two screens, the board's canvas, the sounds
// through Web Audio, the keyboard, gamepads and touch, and the wake-ups. The rules and their clock
// run in the module (web/*.cpp); this file only shows what they say and hands them the player's
// presses with the browser's time.
'use strict';

(() => {
  // What the page shows and what tests read: never anything the game's rules depend on.
  const gobix = {
    ready: false,
    screen: 'loading',
    finished: false,
    state: null,
    k: 1,
    sounds: [], // the sound commands the page carried out: {verb, name, wait, real, virtual}
    wakes: 0,
  };
  window.gobix = gobix;

  const $ = (id) => document.getElementById(id);
  const el = {
    stage: $('stage'),
    title: $('title'),
    game: $('game'),
    go: $('go'),
    face: $('face'),
    kc: $('kc'),
    board: $('board'),
    text1: $('text1'),
    text2: $('text2'),
    text3: $('text3'),
    about: $('about'),
    aboutTitle: $('about-title'),
    aboutText: $('about-text'),
    ok: $('ok'),
  };
  const boardContext = el.board.getContext('2d', { alpha: false });
  const now = () => performance.now();

  // Files beside the page, or inside it when it is the one self-contained file.
  const embedded = window.GOBIX_FILES || null;
  const kLargestFile = 9 << 20; // as the desktop, no sound file above 9 MiB is read
  const kLargestScript = 4 << 20;
  // A host that never finishes sending a file must not hold the page: past this it does without.
  const kLoadTimeout = 8000;

  function say(line) {
    console.log(line);
  }

  function fromBase64(text) {
    const raw = atob(text);
    const bytes = new Uint8Array(raw.length);
    for (let i = 0; i < raw.length; i++) bytes[i] = raw.charCodeAt(i);
    return bytes;
  }

  // The bytes of a file of the site, at most `largest`; otherwise null, and `failed` is told why.
  async function load(path, largest, failed = (why) => say(`gobix: cannot load ${path}: ${why}`)) {
    if (embedded && Object.prototype.hasOwnProperty.call(embedded, path)) {
      return fromBase64(embedded[path]);
    }
    try {
      const response = await fetch(path, {
        credentials: 'omit', redirect: 'error', signal: AbortSignal.timeout(kLoadTimeout),
      });
      if (!response.ok) throw new Error(`status ${response.status}`);
      const reader = response.body.getReader();
      const parts = [];
      let size = 0;
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        size += value.length;
        if (size > largest) {
          reader.cancel();
          throw new Error(`larger than ${largest} bytes`);
        }
        parts.push(value);
      }
      const bytes = new Uint8Array(size);
      let at = 0;
      for (const part of parts) {
        bytes.set(part, at);
        at += part.length;
      }
      return bytes;
    } catch (error) {
      failed(error.message);
      return null;
    }
  }

  // ---- Sound ---------------------------------------------------------------------------------
  // The game's WAVs as they are; the title march, which browsers cannot play as MIDI, rendered
  // at build time from the same score.
  const kSoundFiles = ['bloop.wav', 'short34.wav', 'silly.wav', 'short11.wav', 'Halleluj.wav'];
  const kMarch = { command: 'Excelsor.mid', file: 'Excelsor.ogg' };
  const kStopFade = 0.005; // seconds, as the desktop's mixer fades a stopped sound
  const kBeep = { hertz: 880, seconds: 0.06, fade: 0.005, level: 0.35 };

  const audio = (() => {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return null;
    const context = new Context();
    const output = context.createGain();
    const analyser = context.createAnalyser();
    analyser.fftSize = 2048;
    output.connect(analyser);
    analyser.connect(context.destination);
    return { context, output, analyser };
  })();
  const buffers = new Map(); // file name -> AudioBuffer
  const playing = new Map(); // file name -> [{source, gain}]
  const refused = new Map(); // file name -> why it cannot play, until it is told once
  const told = new Set();
  let beeping = null;

  // Browsers start sound only after a gesture, unless the page is allowed to: then it plays
  // from the first moment. Sounds asked for before that start at the first key, click or touch.
  function unlockAudio() {
    if (!audio || audio.context.state !== 'suspended') return;
    audio.context.resume();
    watchAudioStart();
  }

  // A browser with no sound output (Firefox on a machine without one) leaves the context
  // suspended after the gesture and says nothing: the page says it once and plays on silent.
  const kAudioStart = 3000; // ms after a gesture that a working output has long started by
  let audioStartWatch = null;
  let silenceTold = false;
  function watchAudioStart() {
    if (silenceTold || audioStartWatch !== null) return;
    audioStartWatch = setTimeout(() => {
      audioStartWatch = null;
      const allowed = !navigator.userActivation || navigator.userActivation.hasBeenActive;
      if (audio.context.state === 'running' || !allowed) return;
      silenceTold = true;
      say('gobix: sound: the browser gives no sound output; the game plays on without sound');
    }, kAudioStart);
  }
  for (const type of ['keydown', 'pointerdown', 'touchend', 'click']) {
    window.addEventListener(type, unlockAudio, { capture: true, passive: true });
  }

  async function decode(name, bytes) {
    if (!audio || !bytes) return;
    try {
      buffers.set(name, await audio.context.decodeAudioData(bytes.slice().buffer));
    } catch (error) {
      refused.set(name, `not a sound the browser can play (${error.message})`);
    }
  }

  // Every file is asked for at once; the module learns the WAVs' lengths once it runs, and a
  // sound asked for while its file is still on its way starts as soon as it is there.
  const pending = new Map(); // file name -> whether a play waits for it
  const soundBytes = Promise.all(
    [...kSoundFiles, kMarch.file].map(async (name) => {
      pending.set(name, false);
      const bytes = await load(`gobixone/${name}`, kLargestFile, (why) => refused.set(name, why));
      await decode(name, bytes);
      const wanted = pending.get(name);
      pending.delete(name);
      if (wanted) playFile(name);
      return [name, bytes];
    }),
  );

  function fadeOut(voice, at) {
    const gain = voice.gain.gain;
    gain.cancelScheduledValues(at);
    gain.setValueAtTime(gain.value, at);
    gain.linearRampToValueAtTime(0, at + kStopFade);
    try {
      voice.source.stop(at + kStopFade);
    } catch (_) {
      // already stopped
    }
  }

  function stopFile(name) {
    if (pending.has(name)) pending.set(name, false);
    if (!audio) return;
    for (const voice of playing.get(name) || []) fadeOut(voice, audio.context.currentTime);
    playing.delete(name);
  }

  // Starts a file from its beginning, cutting short any playback of it still going on.
  function playFile(name) {
    const buffer = buffers.get(name);
    if (audio && !buffer && pending.has(name)) {
      pending.set(name, true);
      return 0;
    }
    if (!audio || !buffer) {
      // Told once per file, as the desktop tells each failure once.
      if (!told.has(name)) {
        told.add(name);
        say(`gobix: sound: cannot play gobixone/${name}: ${refused.get(name) || 'no sound output'}`);
      }
      return 3;
    }
    for (const voice of playing.get(name) || []) voice.source.stop();
    const source = audio.context.createBufferSource();
    source.buffer = buffer;
    const gain = audio.context.createGain();
    source.connect(gain).connect(audio.output);
    const voice = { source, gain };
    playing.set(name, [voice]);
    source.onended = () => {
      const voices = playing.get(name);
      if (voices && voices.includes(voice)) playing.delete(name);
    };
    source.start();
    return 0;
  }

  function beep() {
    if (!audio) return;
    const t = audio.context.currentTime;
    if (beeping) beeping.stop();
    const tone = audio.context.createOscillator();
    tone.frequency.value = kBeep.hertz;
    const gain = audio.context.createGain();
    gain.gain.setValueAtTime(0, t);
    gain.gain.linearRampToValueAtTime(kBeep.level, t + kBeep.fade);
    gain.gain.setValueAtTime(kBeep.level, t + kBeep.seconds - kBeep.fade);
    gain.gain.linearRampToValueAtTime(0, t + kBeep.seconds);
    tone.connect(gain).connect(audio.output);
    tone.start(t);
    tone.stop(t + kBeep.seconds);
    beeping = tone;
  }

  // The loudest sample now leaving the page, 0 to 1 (tests and the bench read it).
  gobix.level = () => {
    if (!audio) return 0;
    const samples = new Float32Array(audio.analyser.fftSize);
    audio.analyser.getFloatTimeDomainData(samples);
    let peak = 0;
    for (const s of samples) peak = Math.max(peak, Math.abs(s));
    return peak;
  };
  gobix.audioState = () => (audio ? audio.context.state : 'none');

  // ---- The module ----------------------------------------------------------------------------
  let module = null;
  let wakeTimer = null;
  let wakeAt = -1;

  function learnSound(name, bytes) {
    const pointer = module._malloc(bytes.length);
    module.HEAPU8.set(bytes, pointer);
    module.ccall('gobix_learn_sound', null, ['string', 'number', 'number'], [name, pointer, bytes.length]);
    module._free(pointer);
  }

  // Every call into the module returns the real time at which it wants to be woken next.
  function call(name, ...args) {
    const types = args.map((a) => (typeof a === 'string' ? 'string' : 'number'));
    schedule(module.ccall(name, 'number', ['number', ...types], [now(), ...args]));
  }

  function schedule(at) {
    if (wakeTimer !== null) {
      clearTimeout(wakeTimer);
      wakeTimer = null;
    }
    wakeAt = at;
    if (at < 0) return;
    // Whole milliseconds, rounded up: a timeout of 199.6 ms would fire at 199, too early.
    wakeTimer = setTimeout(wake, Math.max(0, Math.ceil(at - now())));
  }

  function wake() {
    wakeTimer = null;
    gobix.wakes++;
    // A timer that fired a little early waits the rest instead of finding nothing due.
    if (now() < wakeAt) {
      schedule(wakeAt);
      return;
    }
    schedule(module.ccall('gobix_wake', 'number', ['number'], [now()]));
  }

  // What the module asks of the page (web/page_calls.cpp).
  const page = {
    showBoard(pointer, x, y, w, h) {
      const pixels = new Uint8ClampedArray(module.HEAPU8.buffer, pointer, 640 * 448 * 4);
      boardContext.putImageData(new ImageData(pixels, 640, 448), 0, 0, x, y, w, h);
    },
    setText(box, text) {
      (box === 1 ? el.text1 : el.text3).value = text;
    },
    enable(box) {
      (box === 1 ? el.text1 : el.text3).disabled = false;
    },
    sound(verb, name, wait) {
      gobix.sounds.push({ verb: verb === 0 ? 'play' : 'stop', name, wait, real: now(),
        virtual: module ? module.ccall('gobix_virtual_time', 'number', [], []) : -1 });
      if (gobix.sounds.length > 1000) gobix.sounds.splice(0, 500);
      const file = name === kMarch.command ? kMarch.file : name;
      if (verb === 1) {
        stopFile(file);
        return 0;
      }
      return playFile(file);
    },
    beep,
    stopAll() {
      for (const name of [...playing.keys()]) stopFile(name);
    },
    messageBox(text, title) {
      el.aboutTitle.textContent = title;
      el.aboutText.textContent = text.replace(/\r\n/g, '\n');
      el.about.showModal();
      el.ok.focus();
    },
    showScreen(screen) {
      const game = screen === 1;
      el.title.hidden = game;
      el.game.hidden = !game;
      document.body.className = game ? 'in-game' : 'in-title';
      gobix.screen = game ? 'game' : 'title';
      if (game) {
        for (const box of [el.text1, el.text3]) {
          box.value = '';
          box.disabled = true;
        }
        el.text2.value = 'Text2';
        el.text2.focus();
        el.text2.setSelectionRange(5, 5); // the caret after its text, as a line edit's
      } else {
        el.go.focus();
      }
    },
    moveFace(x, y) {
      el.face.style.transform = `translate(calc(var(--u) * ${x}), calc(var(--u) * ${y}))`;
    },
    endRun() {
      // Escape ended this run of the program: the page is as it was when it opened.
      setTimeout(() => {
        if (el.about.open) el.about.close();
        call('gobix_open_title');
      }, 0);
    },
    replayFinished(state) {
      if (gobix.finished) return;
      gobix.state = state;
      gobix.finished = true;
    },
    console: say,
  };

  gobix.stateNow = () => (module ? module.ccall('gobix_state', 'string', [], []) : '');
  gobix.virtualTime = () => (module ? module.ccall('gobix_virtual_time', 'number', [], []) : -1);

  // ---- Layout --------------------------------------------------------------------------------
  // Everything the game window shows, in design pixels; both screens use the same k.
  const kDesign = { width: 650, height: 461 };

  // k device pixels to each design pixel, k the largest whole number that fits, so that every
  // picture is enlarged by pixel repetition, sharp on any screen; only a viewport too small for
  // k = 1 gets a fraction.
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const width = document.documentElement.clientWidth * ratio;
    const height = document.documentElement.clientHeight * ratio;
    const fits = Math.min(width / kDesign.width, height / kDesign.height);
    const k = fits >= 1 ? Math.floor(fits) : fits;
    const unit = k / ratio;
    const style = document.documentElement.style;
    style.setProperty('--u', `${unit}px`);
    const left = Math.max(0, Math.floor((width - kDesign.width * k) / 2)) / ratio;
    const top = Math.max(0, Math.floor((height - kDesign.height * k) / 2)) / ratio;
    el.stage.style.left = `${left}px`;
    el.stage.style.top = `${top}px`;
    gobix.k = k;
  }
  window.addEventListener('resize', fit);
  if (window.matchMedia) {
    // A zoom or a move to another screen changes the pixel ratio without a resize.
    const watchRatio = () => {
      const query = window.matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`);
      query.addEventListener('change', () => {
        fit();
        watchRatio();
      }, { once: true });
    };
    watchRatio();
  }
  fit();

  // ---- Keys ----------------------------------------------------------------------------------
  // The virtual-key codes the game's key handler reads, as the desktop gives them.
  const kNamedKeys = {
    Backspace: 8, Tab: 9, Enter: 13, Shift: 16, Control: 17, Alt: 18, Pause: 19, CapsLock: 20,
    Escape: 27, ' ': 32, PageUp: 33, PageDown: 34, End: 35, Home: 36, ArrowLeft: 37,
    ArrowUp: 38, ArrowRight: 39, ArrowDown: 40, Insert: 45, Delete: 46,
  };

  function virtualKey(event) {
    const key = event.key;
    if (/^[a-zA-Z]$/.test(key)) return key.toUpperCase().charCodeAt(0);
    if (/^[0-9]$/.test(key)) return key.charCodeAt(0);
    const f = /^F([1-9]|1[0-9]|2[0-4])$/.exec(key);
    if (f) return 111 + Number(f[1]);
    return kNamedKeys[key] || 0;
  }

  function shiftState(event) {
    return (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0);
  }

  // The game window's tab order: Text1, Text2, Text3, "KC"; a disabled box is passed over.
  function moveFocus(backwards) {
    const order = [el.text1, el.text2, el.text3, el.kc].filter((c) => !c.disabled);
    const at = order.indexOf(document.activeElement);
    const next = backwards ? (at <= 0 ? order.length - 1 : at - 1) : (at + 1) % order.length;
    order[next].focus();
  }

  // Key preview: the game's handler sees every key first, then the key goes on to the control
  // that has the focus (typed into Text2, Space or Enter pressing a focused "KC").
  document.addEventListener('keydown', (event) => {
    if (!module || el.about.open) return;
    if (gobix.screen === 'game') {
      call('gobix_key', virtualKey(event), shiftState(event));
      if (event.key === 'Tab') {
        event.preventDefault();
        moveFocus(event.shiftKey);
      } else if (event.key.startsWith('Arrow') && document.activeElement !== el.text2) {
        event.preventDefault(); // no scrolling
      }
    } else if (event.key === 'Tab') {
      event.preventDefault(); // "GO !" is the title's only control and keeps the focus
      el.go.focus();
    }
  }, true);

  // Enter presses the focused button, as Space does; a box typed into presses nothing.
  // The game waits for its sounds' lengths: a blocking sound must hold it as long as it plays.
  // The title shows before the module runs: a press that early waits for it.
  el.go.addEventListener('click', () => {
    started.then(() => soundsLearned).then(() => call('gobix_go'));
  });
  el.kc.addEventListener('click', () => call('gobix_click_about'));
  el.about.addEventListener('close', () => {
    if (module) call('gobix_box_closed');
  });
  el.ok.addEventListener('click', () => el.about.close());

  // A click on the board or the window's blue or red leaves the focus where it was.
  for (const screen of [el.title, el.game]) {
    screen.addEventListener('mousedown', (event) => {
      if (event.target === screen || event.target.tagName === 'CANVAS' ||
          event.target.tagName === 'P') {
        event.preventDefault();
      }
    });
  }

  // A press that does not come from the keyboard goes the keyboard's way: through the key
  // preview, then to the focused control as that key would.
  function press(code, text) {
    if (!module || gobix.screen !== 'game' || el.about.open) return;
    call('gobix_key', code, 0);
    const focused = document.activeElement;
    if (text && focused === el.text2) {
      el.text2.setRangeText(text, el.text2.selectionStart, el.text2.selectionEnd, 'end');
    } else if (text === ' ' && focused === el.kc) {
      el.kc.click();
    }
  }

  // ---- Touch ---------------------------------------------------------------------------------
  // A swipe on the board is the arrow of its direction, a tap is Space.
  const kSwipe = 24; // design pixels
  let touchStart = null;
  el.board.addEventListener('pointerdown', (event) => {
    if (event.pointerType === 'mouse') return;
    event.preventDefault();
    touchStart = { x: event.clientX, y: event.clientY, id: event.pointerId };
  });
  el.board.addEventListener('pointerup', (event) => {
    if (!touchStart || touchStart.id !== event.pointerId) return;
    const unit = parseFloat(getComputedStyle(document.documentElement).getPropertyValue('--u'));
    const dx = (event.clientX - touchStart.x) / unit;
    const dy = (event.clientY - touchStart.y) / unit;
    touchStart = null;
    if (Math.max(Math.abs(dx), Math.abs(dy)) < kSwipe) {
      press(32, ' ');
    } else if (Math.abs(dx) > Math.abs(dy)) {
      press(dx > 0 ? 39 : 37);
    } else {
      press(dy > 0 ? 40 : 38);
    }
  });
  el.board.addEventListener('pointercancel', () => {
    touchStart = null;
  });

  // ---- Gamepads ------------------------------------------------------------------------------
  // The standard mapping: D-pad buttons 12 to 15, the left stick on axes 0 and 1, the south
  // button 0 and Start 9. Each press counts once; the stick presses past half its travel, lets
  // go back inside its dead zone, and changes direction only when the other axis clearly leads.
  const kPadPoll = 20; // ms, while a pad is attached
  const kStick = { press: 0.5, deadZone: 0.375, margin: 0.125 };
  const kPadButtons = [
    [12, 'up'], [13, 'down'], [14, 'left'], [15, 'right'], [0, 'south'], [9, 'start'],
  ];
  const pads = new Map(); // index -> {buttons: Set, stick}
  let padTimer = null;

  function stickDirection(x, y, held) {
    const ax = Math.abs(x);
    const ay = Math.abs(y);
    if (held) {
      if (Math.max(ax, ay) < kStick.deadZone) return null;
      const horizontal = held === 'left' || held === 'right';
      const own = horizontal ? ax : ay;
      const other = horizontal ? ay : ax;
      if (other < kStick.press || other <= own + kStick.margin) {
        return held;
      }
    } else if (Math.max(ax, ay) < kStick.press) {
      return null;
    }
    if (ax >= ay) return x > 0 ? 'right' : 'left';
    return y > 0 ? 'down' : 'up';
  }

  function padPressed(what) {
    if (el.about.open) {
      if (what === 'south' || what === 'start') el.about.close();
    } else if (gobix.screen === 'title') {
      if (what === 'south' || what === 'start') el.go.click();
    } else if (gobix.screen === 'game') {
      const arrows = { left: 37, up: 38, right: 39, down: 40 };
      if (what in arrows) press(arrows[what]);
      else if (what === 'south') press(32, ' ');
      else if (what === 'start') setTimeout(() => el.kc.click(), 0);
    }
  }

  function pollPads() {
    padTimer = null;
    const seen = new Set();
    for (const pad of navigator.getGamepads ? navigator.getGamepads() : []) {
      if (!pad || !pad.connected) continue;
      seen.add(pad.index);
      const known = pads.get(pad.index) || { buttons: new Set(), stick: null };
      pads.set(pad.index, known);
      for (const [number, what] of kPadButtons) {
        const down = pad.buttons[number] ? pad.buttons[number].pressed : false;
        if (down && !known.buttons.has(what)) padPressed(what);
        if (down) known.buttons.add(what);
        else known.buttons.delete(what);
      }
      const stick = stickDirection(pad.axes[0] || 0, pad.axes[1] || 0, known.stick);
      if (stick && stick !== known.stick) padPressed(stick);
      known.stick = stick;
    }
    for (const index of [...pads.keys()]) if (!seen.has(index)) pads.delete(index);
    if (seen.size > 0 && !document.hidden) padTimer = setTimeout(pollPads, kPadPoll);
  }

  function watchPads() {
    if (padTimer === null) pollPads();
  }
  window.addEventListener('gamepadconnected', watchPads);

  // ---- Sight ---------------------------------------------------------------------------------
  document.addEventListener('visibilitychange', () => {
    if (!module) return;
    call('gobix_hidden', document.hidden ? 1 : 0);
    if (!document.hidden) watchPads();
  });

  // ---- Start ---------------------------------------------------------------------------------
  // ?replay=NAME plays the replay script NAME, a plain file name beside the page, at real
  // speed; &speed=max plays it as fast as it goes. Anything else in the address is refused.
  function replayRequest() {
    const parameters = new URLSearchParams(location.search);
    for (const key of parameters.keys()) {
      if (key !== 'replay' && key !== 'speed') {
        say(`gobix: address: unknown parameter '${key.slice(0, 40)}', ignored`);
      }
    }
    const name = parameters.get('replay');
    if (name === null) return null;
    if (!/^[A-Za-z0-9_-][A-Za-z0-9._-]{0,63}$/.test(name) || name.includes('..')) {
      say('gobix: address: replay must name a file beside the page (letters, digits, . _ -)');
      return null;
    }
    const speed = parameters.get('speed');
    if (speed !== null && speed !== 'max' && speed !== 'real') {
      say("gobix: address: speed must be 'max' or 'real'; playing at real speed");
    }
    return { name, flatOut: speed === 'max' };
  }

  function showFace() {
    const context = el.face.getContext('2d');
    const pointer = module.ccall('gobix_face', 'number', [], []);
    const pixels = new Uint8ClampedArray(module.HEAPU8.buffer, pointer, 32 * 32 * 4).slice();
    context.putImageData(new ImageData(pixels, 32, 32), 0, 0);
  }

  let soundsLearned = null;

  async function start() {
    module = await createGobix({ page, print: say, printErr: say });
    soundsLearned = soundBytes.then((files) => {
      for (const [name, bytes] of files) if (bytes && kSoundFiles.includes(name)) learnSound(name, bytes);
    });
    showFace();
    const request = replayRequest();
    if (request) {
      const bytes = await load(request.name, kLargestScript);
      await soundsLearned;
      if (bytes) {
        const text = new TextDecoder().decode(bytes);
        const error = module.ccall('gobix_replay', 'string', ['string', 'number', 'number'],
          [text, request.flatOut ? 1 : 0, now()]);
        if (error === '') {
          gobix.ready = true;
          schedule(module.ccall('gobix_wake', 'number', ['number'], [now()]));
          return;
        }
        say(`gobix: replay ${request.name}: ${error}`);
      }
    }
    call('gobix_open_title');
    if (document.hidden) call('gobix_hidden', 1);
    gobix.ready = true;
    // When the title screen first reached the screen (the bench reads it).
    requestAnimationFrame(() => {
      gobix.titlePaintedAt = performance.now();
    });
    const attached = navigator.getGamepads ? [...navigator.getGamepads()].some((p) => p) : false;
    if (attached) watchPads();
  }

  const started = start().catch((error) => {
    say(`gobix: the game cannot start: ${error && error.message ? error.message : error}`);
    throw error;
  });
})();
