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
const app = express();
// For the tests: how many files (a document's attachment) the server gave, and one download to
// refuse as a server in trouble would (503): `PUT /_test/fail-download/<n>`, the n-th from now.
let fileDownloads = 0;
let failingDownload = 0;
app.get('/_test/file-downloads', (req, res) => res.json({ count: fileDownloads }));
app.put('/_test/fail-download/:n', (req, res) => {
  failingDownload = fileDownloads + Number(req.params.n);
  res.json({ ok: true });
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
