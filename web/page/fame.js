// The hall of fame, when the page's own host keeps one (gobix-scores, which names itself in its
// answers' Server-Timing): "Tableau d'honneur" on the title lists the best twenty, each to watch
// as a shared link; "Inscrire", at a game over, sends that game's link with a name the device
// remembers, and says the rank or why the table refused it. From file://, offline or on any
// other host nothing shows and nothing is asked. Names are only ever shown as text.
import { $, gobix } from './shared.js';
import { watchLink } from './share.js';

const kShown = 20;
const kWaitMs = 10000; // a host that does not answer in this time does not keep a table now
const kNameKey = 'gobix.fame.name';

const ui = {
  open: $('fame-open'),
  files: $('open-game'),
  table: $('fame'),
  said: $('fame-said'),
  rows: $('fame-rows'),
  close: $('fame-close'),
  enter: $('fame-enter'),
  shareBar: $('share-bar'),
  nameBox: $('fame-name'),
  form: $('fame-form'),
  name: $('fame-name-box'),
  cancel: $('fame-cancel'),
  result: $('fame-result'),
};

gobix.fame = { kept: false, asked: 0, said: '' }; // what tests read

// Whether the host that served this page said it keeps the table, read from the page's own
// answer: no request is made to learn it.
function hostKeepsTable() {
  if (!/^https?:$/.test(location.protocol) || !navigator.onLine) return false;
  const [navigation] = performance.getEntriesByType('navigation');
  return Boolean(navigation && navigation.serverTiming &&
    navigation.serverTiming.some((entry) => entry.name === 'gobix-scores'));
}

const api = (path) => new URL(`api/v1/${path}`, location.href.split('#')[0]);

// The host's JSON answer to `path`: {status, body}; a host that cannot be reached or answers
// something else than JSON gives status 0.
async function ask(path, init = {}) {
  gobix.fame.asked += 1;
  const abort = new AbortController();
  const timer = setTimeout(() => abort.abort(), kWaitMs);
  try {
    const answer = await fetch(api(path), { ...init, signal: abort.signal, credentials: 'omit', cache: 'no-store' });
    const body = await answer.json();
    return { status: answer.status, body: body && typeof body === 'object' ? body : {} };
  } catch (_) {
    return { status: 0, body: {} };
  } finally {
    clearTimeout(timer);
  }
}

const isCount = (value) => Number.isSafeInteger(value) && value >= 0;
const isEntry = (entry) => entry && typeof entry === 'object' && isCount(entry.id) &&
  typeof entry.name === 'string' && isCount(entry.score) && isCount(entry.rank);

function dateOf(entered) {
  const when = new Date(typeof entered === 'string' ? entered : NaN);
  return Number.isNaN(when.getTime()) ? '' : when.toLocaleDateString('fr-FR', { timeZone: 'UTC' });
}

function cell(row, text) {
  const td = document.createElement('td');
  td.textContent = text;
  row.append(td);
  return td;
}

function say(line) {
  ui.said.textContent = line;
  gobix.fame.said = line;
}

// ---- The table ------------------------------------------------------------------------------
async function showTable() {
  ui.rows.replaceChildren();
  say('Chargement…');
  if (!ui.table.open) ui.table.showModal();
  const { status, body } = await ask(`scores?limit=${kShown}`);
  if (status !== 200 || !Array.isArray(body.scores)) {
    say('Le tableau d’honneur ne répond pas ; réessayez plus tard.');
    return;
  }
  const entries = body.scores.filter(isEntry).slice(0, kShown);
  for (const entry of entries) {
    const row = document.createElement('tr');
    cell(row, String(entry.rank));
    cell(row, entry.name);
    cell(row, String(entry.score));
    cell(row, dateOf(entry.entered));
    const watch = document.createElement('button');
    watch.type = 'button';
    watch.textContent = 'Regarder';
    watch.addEventListener('click', () => watchEntry(entry.id));
    cell(row, '').append(watch);
    ui.rows.append(row);
  }
  say(entries.length === 0 ? 'Aucune partie n’est encore inscrite.' : '');
}

async function watchEntry(id) {
  say('Chargement de la partie…');
  const { status, body } = await ask(`games/${id}`);
  if (status !== 200 || typeof body.link !== 'string' || body.link === '') {
    say('Cette partie ne peut pas être chargée ; réessayez plus tard.');
    return;
  }
  ui.table.close();
  await watchLink(body.link);
}

// ---- Entering a finished game ---------------------------------------------------------------
let finishedLink = ''; // the link taken as this game over began

const kRefusals = {
  damaged_link: 'Cette partie est abîmée : le tableau ne peut pas la lire.',
  link_too_long: 'Cette partie est trop longue pour le tableau.',
  no_finished_game: 'Cette partie n’est pas finie : seule une partie terminée peut être inscrite.',
  name_refused: 'Ce nom est refusé : de 1 à 16 lettres, chiffres ou espaces, et - _ . \' seulement.',
  too_many_requests: 'Trop de parties envoyées d’ici : réessayez dans une minute.',
  busy: 'Le tableau est occupé : réessayez dans un instant.',
};
const kNoAnswer = 'Le tableau d’honneur ne répond pas ; réessayez plus tard.';

function tell(line) {
  ui.result.textContent = line;
  ui.result.hidden = line === '';
  gobix.fame.said = line;
}

function answerLine(status, body) {
  if ((status === 201 || status === 200) && isEntry(body)) {
    if (body.duplicate === true) {
      return `Cette partie est déjà inscrite, au rang ${body.rank}, au nom de ${body.name}.`;
    }
    return `Partie inscrite : ${body.score} points, au rang ${body.rank}.`;
  }
  return kRefusals[body.error] || kNoAnswer;
}

async function enter(name) {
  const link = finishedLink;
  tell('Envoi de la partie…');
  const { status, body } = await ask('games', {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ link, name }),
  });
  tell(answerLine(status, body));
}

function rememberedName() {
  try {
    return localStorage.getItem(kNameKey) || '';
  } catch (_) {
    return ''; // storage refused: the box starts empty
  }
}

function remember(name) {
  try {
    localStorage.setItem(kNameKey, name);
  } catch (_) {
    // storage refused: asked again next time
  }
}

ui.enter.addEventListener('click', () => {
  if (finishedLink === '') return;
  ui.name.value = rememberedName();
  ui.nameBox.showModal();
  ui.name.select();
});
ui.form.addEventListener('submit', () => {
  const name = ui.name.value.trim();
  remember(name);
  enter(name);
});
ui.cancel.addEventListener('click', () => ui.nameBox.close());

// The share bar shows at a game over and in a pause: "Inscrire" only at a game over, with the
// link of the game as it was when the game over began.
function followShareBar() {
  const over = !ui.shareBar.hidden && gobix.gameOver === true;
  if (over && finishedLink === '') {
    finishedLink = gobix.shareLink();
    tell('');
  }
  if (!over) finishedLink = '';
  ui.enter.hidden = finishedLink === '';
}

// ---- Shown only where the host keeps the table ----------------------------------------------
async function start() {
  if (!hostKeepsTable()) return;
  const { status, body } = await ask('scores?limit=1');
  if (status !== 200 || !Array.isArray(body.scores)) return;
  gobix.fame.kept = true;
  const followTitle = () => {
    ui.open.hidden = ui.files.hidden;
  };
  new MutationObserver(followTitle).observe(ui.files, { attributes: true, attributeFilter: ['hidden'] });
  new MutationObserver(followShareBar).observe(ui.shareBar, { attributes: true, attributeFilter: ['hidden'] });
  followTitle();
  followShareBar();
  ui.open.addEventListener('click', showTable);
  ui.close.addEventListener('click', () => ui.table.close());
}

start();
