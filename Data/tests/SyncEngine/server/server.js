// A throw-away server for the sync engine's tests: in memory, on 127.0.0.1, on the port given as
// the first argument (0: any free port). Prints "listening <port>" once it accepts connections.
'use strict';
const express = require('express');
const PouchDB = require('pouchdb-core')
  .plugin(require('pouchdb-adapter-memory'))
  .plugin(require('pouchdb-adapter-http'))
  .plugin(require('pouchdb-replication'))
  .plugin(require('pouchdb-mapreduce'));

const MemoryPouch = PouchDB.defaults({ adapter: 'memory' });
// A database deleted while a longpoll first reads its changes ends that read "cancelled", with no
// list of results, which express-pouchdb's longpoll reads as one and the whole server falls. Such a
// longpoll was already ended at the deletion, as CouchDB ends it (below): the read is an empty one.
const readChanges = MemoryPouch.prototype.changes;
MemoryPouch.prototype.changes = function (...args) {
  const feed = readChanges.apply(this, args);
  const then = feed.then.bind(feed);
  feed.then = (onDone, onFailed) => then((complete) => {
    const read = complete && !Array.isArray(complete.results) ? Object.assign({ results: [] }, complete) : complete;
    return onDone ? onDone(read) : read;
  }, onFailed);
  return feed;
};
const app = express();

// The parts of a multipart/related body: each with its headers (lower-case names) and bytes.
function multipartParts(body, boundary) {
  const delimiter = Buffer.from('--' + boundary);
  const parts = [];
  let at = body.indexOf(delimiter);
  while (at >= 0) {
    at += delimiter.length;
    if (body.toString('latin1', at, at + 2) === '--') return parts;
    if (body.toString('latin1', at, at + 2) !== '\r\n') break;
    const headEnd = body.indexOf('\r\n\r\n', at);
    if (headEnd < 0) break;
    const headers = {};
    for (const line of body.toString('latin1', at + 2, headEnd).split('\r\n')) {
      const colon = line.indexOf(':');
      if (colon > 0) headers[line.slice(0, colon).trim().toLowerCase()] = line.slice(colon + 1).trim();
    }
    const start = headEnd + 4;
    const end = headers['content-length'] !== undefined
      ? start + Number(headers['content-length'])
      : body.indexOf(Buffer.concat([Buffer.from('\r\n'), delimiter]), start);
    if (end < start || end > body.length) break;
    parts.push({ headers, data: body.subarray(start, end) });
    at = body.indexOf(delimiter, end);
  }
  throw new Error('malformed multipart body');
}

// A document with its files as CouchDB takes it, PUT /db/docid as multipart/related: the document
// as JSON first, each attachment it marks "follows" then as a binary part in the order it names
// them. express-pouchdb reads such a body as a web form (by part names, through temporary files it
// leaves behind), so it is turned into the JSON document with its attachments inline that
// express-pouchdb takes, and the request goes on as that. What came is noted for the tests.
const uploads = [];

// CouchDB 3 refuses a document whose body (its members but the ones starting with "_") is larger
// than `max_document_size` (8,000,000 bytes by default) with 413 "document_too_large", the id as
// the reason; in _bulk_docs one such document fails the whole request. express-pouchdb has no such
// limit, so it is enforced here, as CouchDB does. The tests lower it (`PUT
// /_test/max-document-size/<n>`), and set a limit on one file of a document
// (`PUT /_test/max-attachment-size/<n>`, 413 "attachment_too_large" as CouchDB's
// `max_attachment_size` answers; none by default).
let maxDocumentSize = 8000000;
let maxAttachmentSize = Infinity;
app.put('/_test/max-document-size/:n', (req, res) => {
  maxDocumentSize = Number(req.params.n);
  res.json({ ok: true });
});
app.put('/_test/max-attachment-size/:n', (req, res) => {
  maxAttachmentSize = Number(req.params.n);
  res.json({ ok: true });
});
function bodySize(doc) {
  const body = {};
  for (const key of Object.keys(doc || {})) if (!key.startsWith('_')) body[key] = doc[key];
  return Buffer.byteLength(JSON.stringify(body), 'utf8');
}
function tooLarge(res, doc) {
  if (bodySize(doc) <= maxDocumentSize) return false;
  // Noted among the uploads (refused), so a test sees how often it came.
  uploads.push({ db: res.req.params.db, id: String(doc._id), refused: true, files: [] });
  res.status(413).json({ error: 'document_too_large', reason: String(doc._id) });
  return true;
}
app.post('/:db/_bulk_docs', express.json({ limit: '1gb' }), (req, res, next) => {
  for (const doc of (req.body && req.body.docs) || []) if (tooLarge(res, doc)) return;
  next();
});
// For the tests: a changes feed that answers every change, whatever `limit` asks
// (`PUT /_test/ignore-changes-limit`), as a server that was not asked for a page would.
let ignoreChangesLimit = false;
app.put('/_test/ignore-changes-limit', (req, res) => {
  ignoreChangesLimit = true;
  res.json({ ok: true });
});
app.get('/:db/_changes', (req, res, next) => {
  if (ignoreChangesLimit && req.query.feed !== 'longpoll' && req.query.since !== 'now') delete req.query.limit;
  next();
});
// For the tests: the next time one document is given (in _changes, _bulk_get or alone), its
// sealed body comes with one character changed, as from a server whose disk or proxy damaged it
// (`PUT /_test/damage-once/<db>/<id>`).
const damageOnce = new Set();
app.put('/_test/damage-once/:db/:id', (req, res) => {
  damageOnce.add(req.params.db + '/' + req.params.id);
  res.json({ ok: true });
});
function damaged(doc, db) {
  if (!doc || typeof doc !== 'object' || typeof doc.sealed !== 'string' || !damageOnce.delete(db + '/' + doc._id)) return doc;
  const flipped = doc.sealed[10] === 'A' ? 'B' : 'A';
  return Object.assign({}, doc, { sealed: doc.sealed.slice(0, 10) + flipped + doc.sealed.slice(11) });
}
app.use('/:db', (req, res, next) => {
  if (damageOnce.size === 0 || req.params.db.startsWith('_')) return next();
  const db = req.params.db;
  const send = res.send.bind(res);
  res.send = (body) => {
    try {
      const text = Buffer.isBuffer(body) ? body.toString('utf8') : body;
      const answer = typeof text === 'string' ? JSON.parse(text) : text;
      if (answer && Array.isArray(answer.results)) {
        for (const result of answer.results) {
          if (result.doc) result.doc = damaged(result.doc, db);
          for (const entry of result.docs || []) if (entry.ok) entry.ok = damaged(entry.ok, db);
        }
      } else if (answer && answer._id) {
        return send(JSON.stringify(damaged(answer, db)));
      }
      return send(typeof text === 'string' ? JSON.stringify(answer) : answer);
    } catch (error) {
      return send(body);
    }
  };
  next();
});

app.put('/:db/:id', (req, res, next) => {
  const type = req.headers['content-type'] || '';
  if (!/^multipart\/related/i.test(type)) return next();
  const boundary = /boundary="?([^";]+)"?/i.exec(type);
  const pieces = [];
  req.on('data', (piece) => pieces.push(piece));
  req.on('end', () => {
    try {
      if (!boundary) throw new Error('no boundary');
      const parts = multipartParts(Buffer.concat(pieces), boundary[1]);
      const doc = JSON.parse(parts[0].data.toString('utf8'));
      if (tooLarge(res, doc)) return;
      const attachments = doc._attachments || {};
      const following = Object.keys(attachments).filter((name) => attachments[name].follows);
      if (parts.length !== following.length + 1) throw new Error('parts and attachments differ');
      const files = [];
      following.forEach((name, index) => {
        const part = parts[index + 1];
        if (attachments[name].length !== undefined && attachments[name].length !== part.data.length) {
          throw new Error('attachment length differs');
        }
        if (part.data.length > maxAttachmentSize) {
          uploads.push({ db: req.params.db, id: req.params.id, query: Object.assign({}, req.query), refused: true,
                         files: [{ name, size: part.data.length }] });
          const error = new Error(name);
          error.status = 413;
          throw error;
        }
        const revpos = attachments[name].revpos;
        attachments[name] = { content_type: attachments[name].content_type || part.headers['content-type'],
                              data: part.data.toString('base64') };
        files.push({ name, size: part.data.length, revpos,
                     sha256: require('crypto').createHash('sha256').update(part.data).digest('hex') });
      });
      uploads.push({ db: req.params.db, id: req.params.id, query: Object.assign({}, req.query), files });
      req.body = doc;
      req._body = true; // read already: no body parser reads it again
      req.headers['content-type'] = 'application/json';
      next();
    } catch (error) {
      if (error.status === 413) res.status(413).json({ error: 'attachment_too_large', reason: error.message });
      else res.status(400).json({ error: 'bad_request', reason: error.message });
    }
  });
});
// A document alone as JSON (a file it keeps standing as a stub in it) is held to the same limit.
app.put('/:db/:id', express.json({ limit: '1gb' }), (req, res, next) => {
  if (req.params.id.startsWith('_') || !req.body || typeof req.body !== 'object') return next();
  if (tooLarge(res, req.body)) return;
  next();
});
app.get('/_mivra_test/uploads', (req, res) => res.json(uploads));
// For the tests: how many files (a document's attachment) the server gave, and one download to
// refuse as a server in trouble would (503): `PUT /_test/fail-download/<n>`, the n-th from now.
let fileDownloads = 0;
let failingDownload = 0;
app.get('/_test/file-downloads', (req, res) => res.json({ count: fileDownloads }));
app.put('/_test/fail-download/:n', (req, res) => {
  failingDownload = fileDownloads + Number(req.params.n);
  res.json({ ok: true });
});

// Where the engine depends on CouchDB 3's own behaviour, this server behaves as CouchDB does:
//
// - Only a server admin creates a database. Once a test names the admins (`PUT /_test/admins` with
//   a list of user names), `PUT /<db>` by any other user (Basic authentication) answers 401 "You are
//   not a server admin.", as CouchDB answers a member. Requests without credentials (the tests'
//   own) stay the admin's.
// - Each database made is a new instance: its `instance_start_time` differs from the one before it
//   under the same name, as CouchDB 3's (the time it was made) does.
// - Sequences are opaque strings, "<number>-<instance>" here, as CouchDB 3's are: a client must
//   pass them back as they came. A sequence of an earlier instance of the database is read from the
//   start, as CouchDB reads a sequence whose shards it does not know; a plain number is passed on.
// - Local documents (`_local/...`) take any revision, or none, and simply count one up from it
//   (couch_db_updater), where PouchDB would refuse a stale one: they are kept here, per instance.
let admins = null;
app.put('/_test/admins', express.json(), (req, res) => {
  admins = Array.isArray(req.body) ? req.body : null;
  res.json({ ok: true });
});
function basicUser(req) {
  const match = /^Basic\s+(.+)$/i.exec(req.headers.authorization || '');
  return match ? Buffer.from(match[1], 'base64').toString('utf8').split(':')[0] : null;
}
const instances = new Map(); // database name -> its instance
let madeInstances = 0;
function instanceOf(db) {
  if (!instances.has(db)) instances.set(db, { token: String(Date.now()) + String(++madeInstances).padStart(4, '0'), local: new Map() });
  return instances.get(db);
}
app.put('/:db', (req, res, next) => {
  if (req.params.db.startsWith('_')) return next();
  const user = basicUser(req);
  if (admins && user !== null && !admins.includes(user)) {
    res.status(401).json({ error: 'unauthorized', reason: 'You are not a server admin.' });
    return;
  }
  res.on('finish', () => { if (res.statusCode === 201) instances.delete(req.params.db); });
  next();
});
app.delete('/:db', (req, res, next) => {
  res.on('finish', () => { if (res.statusCode < 300) instances.delete(req.params.db); });
  next();
});
const knownDatabases = new Set();
// For the tests: a deletion still under way (`PUT /_test/deletion-lag/<n>`, for the next one). It
// ends the database's open longpolls at once, as CouchDB's does, but the database goes only once n
// reads of its identity document have been answered, as from a shard not yet removed.
let deletionLag = 0;
const lingering = new Map(); // database name -> { reads left, the deletion to carry on }
app.put('/_test/deletion-lag/:n', (req, res) => {
  deletionLag = Number(req.params.n);
  res.json({ ok: true });
});
app.get('/:db/_local/:id', (req, res) => {
  if (!instances.has(req.params.db) && !knownDatabases.has(req.params.db)) {
    return res.status(404).json({ error: 'not_found', reason: 'Database does not exist.' });
  }
  const going = req.params.id === 'mivra-database' && lingering.get(req.params.db);
  if (going && --going.reads <= 0) {
    lingering.delete(req.params.db);
    res.on('finish', () => setImmediate(going.carryOn));
  }
  const found = instanceOf(req.params.db).local.get(req.params.id);
  if (!found) return res.status(404).json({ error: 'not_found', reason: 'missing' });
  res.json(found);
});
app.put('/:db/_local/:id', express.json({ limit: '10mb' }), (req, res) => {
  if (!knownDatabases.has(req.params.db)) {
    return res.status(404).json({ error: 'not_found', reason: 'Database does not exist.' });
  }
  const given = /^0-(\d+)$/.exec(String(req.body._rev || req.query.rev || ''));
  const rev = '0-' + (given ? Number(given[1]) + 1 : 1);
  const document = Object.assign({}, req.body, { _id: '_local/' + req.params.id, _rev: rev });
  instanceOf(req.params.db).local.set(req.params.id, document);
  res.status(201).json({ ok: true, id: document._id, rev });
});
app.delete('/:db/_local/:id', (req, res) => {
  const local = instanceOf(req.params.db).local;
  if (!local.has(req.params.id)) return res.status(404).json({ error: 'not_found', reason: 'missing' });
  local.delete(req.params.id);
  res.json({ ok: true, id: '_local/' + req.params.id, rev: '0-0' });
});
// Which databases exist, as the server's own answers tell: kept for the local documents above.
app.use('/:db', (req, res, next) => {
  const db = req.params.db;
  if (db.startsWith('_')) return next();
  res.on('finish', () => {
    if (req.method === 'DELETE' && req.path === '/' && res.statusCode < 300) knownDatabases.delete(db);
    else if (res.statusCode < 300) knownDatabases.add(db);
    else if (res.statusCode === 404 && req.path === '/') knownDatabases.delete(db);
  });
  next();
});
// Opaque sequences: what comes in is turned back into PouchDB's number, what goes out into the
// instance's string. `PUT /_test/plain-sequences` turns them back into PouchDB's plain numbers, as
// servers whose sequences are numbers (CouchDB 1, PouchDB Server) give them: a database made again
// there counts from 0 again, below the sequence a client last heard.
let plainSequences = false;
app.put('/_test/plain-sequences', (req, res) => {
  plainSequences = true;
  res.json({ ok: true });
});
function opaque(db, seq) {
  return typeof seq === 'number' && !plainSequences ? seq + '-' + instanceOf(db).token : seq;
}
function incoming(db, since) {
  const match = /^(\d+)-(\d+)$/.exec(String(since));
  if (!match) return since;
  return match[2] === instanceOf(db).token ? match[1] : '0';
}
// For the tests: longpolls held before the server waits on their database
// (`PUT /_test/hold-longpolls`), counted (`GET /_test/held-longpolls`) and let go on
// (`PUT /_test/release-longpolls`), so that a database replaced meanwhile meets the wait as it
// would in the moment between a client's two waits.
let holdingLongpolls = false;
const heldLongpolls = [];
app.put('/_test/hold-longpolls', (req, res) => {
  holdingLongpolls = true;
  res.json({ ok: true });
});
app.get('/_test/held-longpolls', (req, res) => {
  let open = 0;
  for (const ends of openLongpolls.values()) open += ends.size;
  res.json({ count: heldLongpolls.length, open });
});
app.put('/_test/release-longpolls', (req, res) => {
  holdingLongpolls = false;
  for (const goOn of heldLongpolls.splice(0)) setImmediate(goOn);
  res.json({ ok: true });
});
app.get('/:db/_changes', (req, res, next) => {
  if (!holdingLongpolls || req.params.db.startsWith('_') || req.query.feed !== 'longpoll') return next();
  heldLongpolls.push(next);
});
// Like CouchDB, a longpoll open on a database that is deleted ends at once, with no results and
// the sequence it was given (express-pouchdb would hold it until a change comes). Like CouchDB's,
// the answer opens once the server waits on the database: its beginning and a blank line come
// before any change, the rest when the wait ends.
const openLongpolls = new Map(); // database name -> the ends of its open longpolls
app.use('/:db', (req, res, next) => {
  const db = req.params.db;
  if (db.startsWith('_')) return next();
  if (req.method === 'DELETE' && req.path === '/') {
    const endPolls = () => {
      for (const endPoll of openLongpolls.get(db) || []) endPoll();
      openLongpolls.delete(db);
    };
    res.on('finish', () => {
      if (res.statusCode < 300) endPolls();
    });
    if (deletionLag > 0 && knownDatabases.has(db)) {
      endPolls();
      lingering.set(db, { reads: deletionLag, carryOn: next });
      deletionLag = 0;
      return;
    }
    return next();
  }
  if (req.method !== 'GET' || req.path !== '/_changes' || req.query.feed !== 'longpoll') return next();
  const since = String(req.query.since || '0');
  const write = res.write.bind(res);
  const end = res.end.bind(res);
  let ended = false;
  res.write = (...args) => (ended ? true : write(...args));
  res.end = (...args) => {
    if (ended) return res;
    ended = true;
    return end(...args);
  };
  const endPoll = () => {
    if (ended || (res.headersSent && !res.locals.changesOpened)) return;
    ended = true;
    const rest = { last_seq: since, pending: 0 };
    if (res.locals.changesOpened) {
      end('],' + JSON.stringify(rest).slice(1) + '\n');
      return;
    }
    res.status(200).setHeader('Content-Type', 'application/json');
    end(JSON.stringify(Object.assign({ results: [] }, rest)) + '\n');
  };
  if (!openLongpolls.has(db)) openLongpolls.set(db, new Set());
  openLongpolls.get(db).add(endPoll);
  res.on('close', () => openLongpolls.get(db)?.delete(endPoll));
  if (knownDatabases.has(db)) {
    // What express-pouchdb sets after this is dropped: the answer's head has gone.
    const setHeader = res.setHeader.bind(res);
    const removeHeader = res.removeHeader.bind(res);
    res.setHeader = (...args) => (res.headersSent ? res : setHeader(...args));
    res.removeHeader = (...args) => (res.headersSent ? undefined : removeHeader(...args));
    res.status(200);
    setHeader('Content-Type', 'application/json');
    write('{"results":[\n\n');
    res.locals.changesOpened = true;
  }
  next();
});
app.use('/:db', (req, res, next) => {
  const db = req.params.db;
  const changes = req.path === '/_changes';
  const info = req.path === '/' && req.method === 'GET';
  if (db.startsWith('_') || (!changes && !info)) return next();
  if (changes && req.query.since !== undefined) {
    const since = incoming(db, req.query.since);
    req.query.since = since;
    req.url = req.url.replace(/([?&]since=)[^&]*/, (all, head) => head + encodeURIComponent(since));
  }
  const write = res.write.bind(res);
  const end = res.end.bind(res);
  const pieces = [];
  res.write = (piece, ...rest) => { if (piece) pieces.push(Buffer.from(piece)); return true; };
  res.end = (piece, ...rest) => {
    if (piece && typeof piece !== 'function') pieces.push(Buffer.from(piece));
    let body = Buffer.concat(pieces);
    try {
      const answer = JSON.parse(body.toString('utf8'));
      if (res.statusCode < 300) {
        if (changes) {
          for (const result of answer.results || []) result.seq = opaque(db, result.seq);
          if (answer.last_seq !== undefined) answer.last_seq = opaque(db, answer.last_seq);
        } else {
          answer.update_seq = opaque(db, answer.update_seq);
          answer.instance_start_time = instanceOf(db).token;
        }
        if (changes && res.locals.changesOpened) {
          // The answer's beginning has gone (above): the changes and what follows them.
          const rest = Object.assign({}, answer);
          delete rest.results;
          const restText = JSON.stringify(rest);
          body = Buffer.from((answer.results || []).map((result) => JSON.stringify(result)).join(',\n')
                             + '\n]' + (restText === '{}' ? '}' : ',' + restText.slice(1)) + '\n');
        } else {
          body = Buffer.from(JSON.stringify(answer) + '\n');
        }
      }
    } catch (error) {
      // not JSON: as it came
    }
    if (!res.headersSent) res.setHeader('Content-Length', body.length);
    write(body);
    return end();
  };
  next();
});
app.use((req, res, next) => {
  const segments = req.path.split('/').filter((segment) => segment.length > 0);
  if (req.method === 'GET' && segments.length === 3 && !segments[0].startsWith('_') && !segments[1].startsWith('_')) {
    fileDownloads += 1;
    if (fileDownloads === failingDownload) {
      res.status(503).json({ error: 'unavailable', reason: 'refused for the test' });
      return;
    }
  }
  next();
});
// Uncompressed answers, as CouchDB gives them.
app.use('/', require('express-pouchdb')(MemoryPouch, {
  mode: 'minimumForPouchDB',
  inMemoryConfig: true,
  overrideMode: { exclude: ['compression'] },
}));
const server = app.listen(Number(process.argv[2] || 0), '127.0.0.1', () => {
  process.stdout.write('listening ' + server.address().port + '\n');
});
// The test that started it keeps its standard input open: when that process ends, even by a crash,
// the server ends too instead of lingering.
process.stdin.on('end', () => process.exit(0));
process.stdin.resume();
