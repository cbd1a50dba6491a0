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
