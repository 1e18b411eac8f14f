// Shared games: the link of the player's game ("Partager") and its script file ("Télécharger"),
// offered during a game over's tune and through gobix.shareLink(); and a shared game watched as
// a demo, from the address's fragment or from a file chosen or dropped on the page, with its
// own controls outside the board. The module decodes and checks every link and file; the page
// only ever shows their outcome as text.
import { $, gobix, now, say } from './shared.js';
import { call, game, schedule } from './wakes.js';

// As the module: no link, fragment or file is longer.
const kLongestLink = 64 * 1024;

const ui = {
  shareBar: $('share-bar'),
  share: $('share'),
  download: $('download'),
  result: $('share-result'),
  link: $('share-link'),
  said: $('share-said'),
  close: $('share-close'),
  demoBar: $('demo-bar'),
  demoScore: $('demo-score'),
  demoPause: $('demo-pause'),
  demoEnd: $('demo-end'),
  demoLeave: $('demo-leave'),
  rates: [...document.querySelectorAll('#demo-bar [data-rate]')],
  message: $('page-message'),
  open: $('open-game'),
  file: $('open-file'),
};

gobix.demo = false; // a shared game plays: keys and touch do not steer it, no record changes
gobix.gameOver = false;
gobix.message = ''; // the last line the page said about a link or a file

function module() {
  return game();
}

// A demo waits for the sounds to be loaded, so that the first of them plays on time.
let soundsLearned = Promise.resolve();
export function whenSoundsLearned(promise) {
  soundsLearned = promise;
}

// ---- Sharing the player's game -------------------------------------------------------------
// The page's own address, without its query and fragment, then the game after '#'.
function addressOf(fragment) {
  return `${location.href.split('#')[0].split('?')[0]}#${fragment}`;
}

// The link of the game so far, or '' when there is none to share (a demo, the title, a game too
// long for a link).
gobix.shareLink = () => {
  if (!module() || gobix.demo || gobix.screen !== 'game') return '';
  const fragment = module().ccall('gobix_share', 'string', ['number', 'number'], [now(), 0]);
  if (fragment === '') return '';
  const link = addressOf(fragment);
  return link.length <= kLongestLink ? link : '';
};

// Offered while the player's game stands still for them: its game over's tune (the module says
// when), and the pause.
export function offerShare() {
  const offered = gobix.screen === 'game' && !gobix.demo && (gobix.gameOver || gobix.paused === true);
  ui.shareBar.hidden = !offered;
}

export function gameOver(on) {
  gobix.gameOver = on;
  offerShare();
}

// The pause shows its sign over the board (and says so in gobix.paused): the link is offered
// while it shows.
const pauseSign = $('pause-sign');
if (pauseSign) {
  new MutationObserver(offerShare).observe(pauseSign, { attributes: true, attributeFilter: ['hidden'] });
}

function tell(line) {
  ui.said.textContent = line;
  ui.result.hidden = false;
}

ui.share.addEventListener('click', () => {
  const link = gobix.shareLink();
  if (link === '') {
    ui.link.hidden = true;
    tell('Cette partie est trop longue pour être partagée.');
    return;
  }
  ui.link.value = link;
  ui.link.hidden = false;
  tell('Le lien de cette partie :');
  ui.link.focus();
  ui.link.select();
  if (navigator.clipboard && window.isSecureContext) {
    navigator.clipboard.writeText(link).then(
      () => tell('Lien copié ; le voici aussi :'),
      () => tell('Copiez ce lien :'));
  } else {
    tell('Copiez ce lien :');
  }
});

ui.download.addEventListener('click', () => {
  if (!module() || gobix.demo) return;
  const text = module().ccall('gobix_share', 'string', ['number', 'number'], [now(), 1]);
  if (text === '' || text.length > kLongestLink) {
    ui.link.hidden = true;
    tell('Cette partie est trop longue pour un fichier ; partagez plutôt son lien.');
    return;
  }
  const score = module().ccall('gobix_score_reached', 'number', [], []);
  const url = URL.createObjectURL(new Blob([text], { type: 'text/plain' }));
  const anchor = document.createElement('a');
  anchor.href = url;
  anchor.download = `gobix-partie-${score}.txt`;
  anchor.click();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
});

ui.close.addEventListener('click', () => {
  ui.result.hidden = true;
});

// The share panel's controls keep the game's focus where it was, but the link's box, to select.
for (const button of [ui.share, ui.download, ui.close]) {
  button.addEventListener('mousedown', (event) => event.preventDefault());
}

// ---- Watching a shared game ----------------------------------------------------------------
const kRefusals = {
  long: { link: 'Ce lien de partie est trop long pour être lu.', file: 'Ce fichier de partie est trop long pour être lu.' },
  format: { link: 'Ce lien vient d\'une autre version du jeu et ne peut pas être lu.', file: 'Ce fichier vient d\'une autre version du jeu et ne peut pas être lu.' },
  link: { link: 'Ce lien de partie est abîmé ou incomplet.', file: 'Ce fichier ne contient pas de partie lisible.' },
  file: { link: 'Ce lien de partie est abîmé ou incomplet.', file: 'Ce fichier ne contient pas de partie lisible.' },
};

function sayOnPage(line) {
  gobix.message = line;
  ui.message.textContent = line;
  ui.message.hidden = line === '';
}

function refuse(reason, source) {
  const kind = reason.split(' ', 1)[0];
  sayOnPage((kRefusals[kind] || kRefusals.link)[source]);
  say(`gobix: ${source === 'link' ? 'link' : 'file'}: ${reason.slice(kind.length + 1, 300)}`);
}

function showDemo(on) {
  gobix.demo = on;
  ui.demoBar.hidden = !on;
  if (on) {
    const score = module().ccall('gobix_demo_score', 'number', [], []);
    ui.demoScore.textContent = `Score final : ${score}`;
    gobix.demoScore = score;
    setPaused(false);
    showRate(1);
  }
  offerShare();
}

// Plays `bytes` (a link, or a file's bytes: a script or a link) as a demo from a fresh start;
// refused, the page says why in one line and shows the title. Returns whether it plays. The
// bytes go to the module through its heap, never its stack, with their length.
export function playDemo(bytes, source, flatOut = false) {
  sayOnPage('');
  const refused = (reason) => {
    refuse(reason, source);
    if (gobix.screen !== 'loading') leaveDemo(); // as the page opens, it shows the title next
    return false;
  };
  if (bytes.length > kLongestLink) return refused('long longer than the longest link');
  const m = module();
  const pointer = m._malloc(Math.max(1, bytes.length));
  if (!pointer) return refused('link no memory for it');
  let reason;
  try {
    m.HEAPU8.set(bytes, pointer);
    reason = m.ccall('gobix_demo', 'string', ['number', 'number', 'number', 'number', 'number'],
      [pointer, bytes.length, source === 'file' ? 1 : 0, flatOut ? 1 : 0, now()]);
  } finally {
    m._free(pointer);
  }
  if (reason !== '') return refused(reason);
  gobix.finished = false;
  gobix.state = null;
  showDemo(true);
  schedule(m.ccall('gobix_wake', 'number', ['number'], [now()]));
  return true;
}

const linkBytes = (fragment) => new TextEncoder().encode(fragment);

export function leaveDemo() {
  const wasDemo = gobix.demo;
  showDemo(false);
  if (wasDemo || gobix.screen !== 'title') call('gobix_leave');
}

function setPaused(on) {
  gobix.demoPaused = on;
  ui.demoPause.textContent = on ? 'Reprendre' : 'Pause';
  ui.demoPause.setAttribute('aria-pressed', on ? 'true' : 'false');
}

function showRate(rate) {
  gobix.demoRate = rate;
  for (const button of ui.rates) {
    button.setAttribute('aria-pressed', Number(button.dataset.rate) === rate ? 'true' : 'false');
  }
}

ui.demoPause.addEventListener('click', () => {
  if (!gobix.demo) return;
  setPaused(!gobix.demoPaused);
  call('gobix_demo_pause', gobix.demoPaused ? 1 : 0);
});
for (const button of ui.rates) {
  button.addEventListener('click', () => {
    if (!gobix.demo) return;
    showRate(Number(button.dataset.rate));
    call('gobix_demo_rate', gobix.demoRate);
  });
}
ui.demoEnd.addEventListener('click', () => {
  if (!gobix.demo) return;
  setPaused(false);
  call('gobix_demo_to_end');
});
ui.demoLeave.addEventListener('click', () => {
  if (gobix.demo) leaveDemo();
});
for (const button of [ui.demoPause, ui.demoEnd, ui.demoLeave, ...ui.rates]) {
  button.addEventListener('mousedown', (event) => event.preventDefault());
}

// Whether a demo plays now: Escape leaves it for the title (input.js), no other key steers it
// (the module ignores them).
export const playingDemo = () => Boolean(gobix.demo);

// Whether the player's own game is on (playing, paused or in its game over's tune): then it goes
// on whatever link or file arrives, and the page's last line about one is cleared; a demo waits
// for the title.
function playersGame() {
  if (gobix.screen !== 'game' || gobix.demo) return false;
  sayOnPage('');
  return true;
}

// ---- Files chosen or dropped ---------------------------------------------------------------
async function playFile(file) {
  if (!module() || playersGame()) return;
  if (file.size > kLongestLink) {
    refuse('long the file is longer than 64 KiB', 'file');
    leaveDemo();
    return;
  }
  let bytes;
  try {
    bytes = new Uint8Array(await file.arrayBuffer());
  } catch (error) {
    refuse(`file cannot be read: ${error.message}`, 'file');
    leaveDemo();
    return;
  }
  await soundsLearned;
  if (!playersGame()) playDemo(bytes, 'file');
}

ui.open.addEventListener('click', () => ui.file.click());
ui.file.addEventListener('change', () => {
  const [file] = ui.file.files;
  ui.file.value = '';
  if (file) playFile(file);
});
document.addEventListener('dragover', (event) => {
  if (event.dataTransfer && [...event.dataTransfer.types].includes('Files')) event.preventDefault();
});
document.addEventListener('drop', (event) => {
  const files = event.dataTransfer ? event.dataTransfer.files : null;
  if (!files || files.length === 0) return;
  event.preventDefault();
  playFile(files[0]);
});

// A link pasted into the open page's address: its demo, as if the page had opened on it; during
// the player's own game, nothing.
window.addEventListener('hashchange', async () => {
  const fragment = location.hash.slice(1);
  if (!module() || fragment === '' || playersGame()) return;
  await soundsLearned;
  if (!playersGame()) playDemo(linkBytes(fragment), 'link');
});

// A link from elsewhere on the page (the hall of fame's "Regarder"): its demo, as a link pasted
// into the address; during the player's own game, nothing. Returns whether it plays.
export async function watchLink(fragment) {
  if (!module() || playersGame()) return false;
  await soundsLearned;
  return !playersGame() && playDemo(linkBytes(fragment), 'link');
}

// The demo of the address's fragment, if it has one: at real speed, or flat out with
// ?speed=max. Returns whether one plays.
export function playAddress() {
  const fragment = location.hash.slice(1);
  if (fragment === '') return false;
  const flatOut = new URLSearchParams(location.search).get('speed') === 'max';
  return playDemo(linkBytes(fragment), 'link', flatOut);
}

// Shown on the title only: the file chooser.
export function showTitle(on) {
  ui.open.hidden = !on;
  if (!on) offerShare();
}
