// The sounds through Web Audio: the game's WAVs as they are; the title march, which browsers
// cannot play as MIDI, rendered at build time from the same score.
import { gobix, now, say } from './shared.js';
import { load, kLargestFile } from './files.js';

const kMarch = { command: 'Excelsor.mid', file: 'Excelsor.ogg' };
const kStopFade = 0.005; // seconds, as the desktop's mixer fades a stopped sound

// A page with no sound output plays on silent, and says so once.
let silenceTold = false;
function tellSilence(why) {
  if (silenceTold) return;
  silenceTold = true;
  say(`gobix: sound: ${why}; the game plays on without sound`);
}

// Every voice goes into `output`; the mix then passes a limiter, so that two sounds at once (the
// beep on an effect) never leave the page above -1 dBFS, and the mute, before the analyser that
// tests read and the speakers. Each file alone peaks at -1.5 dBFS and keeps its level: the
// limiter's own make-up gain (which Web Audio adds from its threshold and ratio) is taken back.
const kLimiter = { threshold: -3, ratio: 20 };

// The make-up gain Web Audio's compressor applies, in dB: 0.6 times the gain the curve with no
// knee gives a full-scale input, with the sign turned.
function makeUpDecibels({ threshold, ratio }) {
  return -0.6 * (threshold - threshold / ratio);
}

const audio = (() => {
  const Context = window.AudioContext || window.webkitAudioContext;
  try {
    if (!Context) throw new Error('this browser has no Web Audio');
    const context = new Context();
    const output = context.createGain();
    const limiter = context.createDynamicsCompressor();
    limiter.threshold.value = kLimiter.threshold;
    limiter.knee.value = 0;
    limiter.ratio.value = kLimiter.ratio;
    limiter.attack.value = 0;
    limiter.release.value = 0.1;
    const level = context.createGain();
    level.gain.value = 10 ** (-makeUpDecibels(kLimiter) / 20);
    const mute = context.createGain();
    const analyser = context.createAnalyser();
    analyser.fftSize = 2048;
    output.connect(limiter).connect(level).connect(mute).connect(analyser);
    analyser.connect(context.destination);
    return { context, output, mute, analyser };
  } catch (error) {
    tellSilence(`no sound output (${error && error.message ? error.message : error})`);
    return null;
  }
})();
const buffers = new Map(); // file name -> AudioBuffer
const playing = new Map(); // file name -> its voice
const refused = new Map(); // file name -> why it cannot play, until it is told once
const told = new Set();
let beeping = null;

// Browsers start sound only after a gesture, unless the page is allowed to: then it plays
// from the first moment. Sounds asked for before that start at the first key, click or touch.
function unlockAudio() {
  if (!audio || audio.context.state !== 'suspended' || outputStopped) return;
  if (muted) {
    // The output starts with the sound; what was asked for plays from now on, unheard.
    const at = now() / 1000;
    for (const voice of voices()) voice.startedAt = at;
    unlocked = true;
    return;
  }
  audio.context.resume();
  watchAudioStart();
}

// A browser with no sound output (Firefox on a machine without one) leaves the context
// suspended after the gesture and says nothing: the page says it once and plays on silent.
const kAudioStart = 3000; // ms after a gesture that a working output has long started by
let audioStartWatch = null;
function watchAudioStart() {
  if (silenceTold || audioStartWatch !== null) return;
  audioStartWatch = setTimeout(() => {
    audioStartWatch = null;
    const allowed = !navigator.userActivation || navigator.userActivation.hasBeenActive;
    if (audio.context.state === 'running' || !allowed || muted) return;
    tellSilence('the browser gives no sound output');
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

// Every file the game names (the module's list) is asked for at once; a sound asked for while
// its file is still on its way, or not yet checked, starts as soon as it can. Each of the game's
// files goes through `check(bytes)`, every front end's check of a sound file, before the browser
// decodes it; a file it refuses ('' when it may be played) is not played. The march is the
// page's own rendering of the title's MIDI file, and is only decoded.
const pending = new Map(); // file name -> whether a play waits for it
export function prepareSounds(names, check) {
  return Promise.all(names.map(async (command) => {
    const march = command === kMarch.command;
    const name = march ? kMarch.file : command;
    pending.set(name, false);
    const bytes = await load(`gobixone/${name}`, kLargestFile, (why) => refused.set(name, why));
    if (bytes) {
      const problem = march ? '' : check(bytes);
      if (problem) refused.set(name, problem);
      else await decode(name, bytes);
    }
    const wanted = pending.get(name);
    pending.delete(name);
    if (wanted) playFile(name);
  }));
}

// A voice: `buffer` playing into `destination` since the real time `startedAt` (seconds), heard
// through its `source` (and a `gain` of its own when `withGain`) or, muted, followed by the clock
// alone; `ended` is told when its source ends by itself.
function startVoice(buffer, destination, { withGain = false, ended = null } = {}) {
  const voice = { buffer, destination, withGain, ended, startedAt: now() / 1000, source: null, gain: null };
  if (!muted) sound(voice, 0);
  return voice;
}

// Plays `voice` from `offset` seconds into it.
function sound(voice, offset) {
  const source = audio.context.createBufferSource();
  source.buffer = voice.buffer;
  voice.gain = voice.withGain ? audio.context.createGain() : null;
  if (voice.gain) source.connect(voice.gain).connect(voice.destination);
  else source.connect(voice.destination);
  if (voice.ended) source.onended = voice.ended;
  source.start(0, offset);
  voice.source = source;
}

// The voice is no longer heard; the clock still follows it.
function silence(voice) {
  if (!voice.source) return;
  voice.source.onended = null;
  voice.source.stop();
  voice.source.disconnect();
  voice.source = null;
}

// Whether the clock says the voice still plays.
function going(voice, at) {
  return at - voice.startedAt < voice.buffer.duration;
}

function fadeOut(voice, at) {
  if (!voice.source) return;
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
  const voice = playing.get(name);
  if (voice) fadeOut(voice, audio.context.currentTime);
  playing.delete(name);
}

// Starts a file from its beginning, cutting short any playback of it still going on.
function playFile(name) {
  const buffer = buffers.get(name);
  if (audio && !buffer && pending.has(name)) {
    pending.set(name, true);
    return 0;
  }
  if (!audio) return 3; // already said once
  if (!buffer) {
    // Told once per file, as the desktop tells each failure once.
    if (!told.has(name)) {
      told.add(name);
      say(`gobix: sound: cannot play gobixone/${name}: ${refused.get(name) || 'not loaded'}`);
    }
    return 3;
  }
  playing.get(name)?.source?.stop();
  const voice = startVoice(buffer, audio.output, {
    withGain: true,
    ended: () => {
      if (playing.get(name) === voice) playing.delete(name);
    },
  });
  playing.set(name, voice);
  return 0;
}

// One sound command of the module: verb 0 plays `name`, 1 stops it; 0 when that could be done.
export function carryOut(verb, name) {
  const file = name === kMarch.command ? kMarch.file : name;
  if (verb === 1) {
    stopFile(file);
    return 0;
  }
  return playFile(file);
}

export function stopAll() {
  for (const name of [...playing.keys()]) stopFile(name);
}

// The beep every front end plays: the module's samples, as they are.
let beepBuffer = null;
export function learnBeep(module) {
  if (!audio) return;
  const length = module.ccall('gobix_beep_length', 'number', [], []);
  const pointer = module.ccall('gobix_beep_samples', 'number', [], []);
  const samples = new Int16Array(module.HEAPU8.buffer, pointer, length);
  beepBuffer = audio.context.createBuffer(1, length, module.ccall('gobix_beep_rate', 'number', [], []));
  const channel = beepBuffer.getChannelData(0);
  for (let i = 0; i < length; i++) channel[i] = samples[i] / 32768;
}

export function beep() {
  if (!audio || !beepBuffer) return;
  beeping?.source?.stop();
  beeping = startVoice(beepBuffer, audio.output);
}

// The beep's samples as the page plays them (tests compare them with the desktop's).
gobix.beepSamples = () => (beepBuffer ? Array.from(beepBuffer.getChannelData(0)) : null);

// Muted, every sound plays on unheard, followed by the clock alone: the game's waits do not
// depend on what is heard. Once the silence has gone through the limiter and the analyser, the
// output stops (its context suspended), which spares the browser's audio threads their work.
// When the sound comes back, each sound still playing by the clock is heard from where it has
// got to.
const kSilenceOut = 250; // ms: longer than the limiter's release and the analyser's window
let muted = false;
let outputStopped = false; // the context suspended while muted
let unlocked = false; // a gesture came while muted: the output starts with the sound
let stopTimer = null;

function voices() {
  const all = [...playing.values()];
  return beeping ? [...all, beeping] : all;
}

// The files that ended by the clock while nothing was heard are done with.
function forgetEnded() {
  const at = now() / 1000;
  for (const [name, voice] of [...playing]) {
    if (!voice.source && !going(voice, at)) playing.delete(name);
  }
  if (beeping && !beeping.source && !going(beeping, at)) beeping = null;
}

function stopOutput() {
  stopTimer = null;
  if (!muted || audio.context.state !== 'running') return;
  outputStopped = true;
  audio.context.suspend();
}

export function setMuted(on) {
  muted = on;
  if (!audio) return;
  audio.mute.gain.setValueAtTime(on ? 0 : 1, audio.context.currentTime);
  clearTimeout(stopTimer);
  stopTimer = null;
  if (on) {
    for (const voice of voices()) silence(voice);
    stopTimer = setTimeout(stopOutput, kSilenceOut);
    return;
  }
  forgetEnded();
  const at = now() / 1000;
  for (const voice of voices()) if (!voice.source) sound(voice, at - voice.startedAt);
  if (outputStopped || unlocked) {
    outputStopped = false;
    unlocked = false;
    audio.context.resume();
    watchAudioStart();
  }
}
export function isMuted() {
  return muted;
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
// The files whose playback has neither ended nor been stopped.
gobix.playingNow = () => {
  forgetEnded();
  return [...playing.keys()];
};
