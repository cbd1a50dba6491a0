// Replicates one database into another with PouchDB's own replicator, as an independent client
// (another replicator, a backup and its restore) would:
//   node replicate.js <source url> <target url> [document id ...]
// With ids, only those documents go. Prints the replicator's result and exits 0 on success.
'use strict';
const PouchDB = require('pouchdb-core')
  .plugin(require('pouchdb-adapter-http'))
  .plugin(require('pouchdb-replication'));

const [source, target, ...ids] = process.argv.slice(2);
PouchDB.replicate(new PouchDB(source), new PouchDB(target), ids.length ? { doc_ids: ids } : {})
  .then((result) => {
    process.stdout.write(JSON.stringify({ ok: result.ok, docs_written: result.docs_written }) + '\n');
  })
  .catch((error) => {
    process.stderr.write(String((error && error.message) || error) + '\n');
    process.exit(1);
  });
