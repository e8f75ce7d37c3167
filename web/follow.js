// Following a folder that other copies write. A copy that shows the register
// or a scheme for viewing only looks at the stamp of each file it shows now
// and then (src/platform/web/file_stamp.cpp asks here). The page answers
// with what it knows of the folder's file and looks at the folder again,
// waiting for that look a moment at most (SUBSTATIONS_FOLLOW_WAIT_MS), so
// that no key waits long for the server:
//   - a published folder through the web server, with a request conditional
//     on the validators the server gave for the file (ETag, else
//     Last-Modified): an unchanged file costs a 304 and nothing more; a
//     changed one comes whole and replaces the page's copy, which the program
//     then reads;
//   - a folder of the browser's (a picked one, the origin's) by the file's
//     size and time of its last change, as a desktop copy looks at a file on
//     a share, without reading it; the program's read of a changed file then
//     reads the folder's file itself (freshen in web/data.js). A page that
//     shows such a folder for viewing only from the start (another tab holds
//     it) has no folder behind its memory: a changed file is read into the
//     memory here.
// A look that fails (the server does not answer, answers an error or a page
// instead of the file, the folder is gone) says so and changes nothing in
// the page's memory, so the screens keep the last state. While the tab is
// hidden the page looks far less often; shown again, it looks at once.

// The program's rounds of looking set the pace, as on the desktop (under a
// second apart): each round's look at a file is one look at the folder. The
// page looks at one file no more often than SUBSTATIONS_FOLLOW_MIN_MS,
// whatever else a round asks (the looks around a read), and far less often
// while the tab is hidden. Asks less than SUBSTATIONS_FOLLOWING_GAP_MS apart
// are one following.
var SUBSTATIONS_FOLLOW_MIN_MS = 400;
var SUBSTATIONS_FOLLOW_HIDDEN_MS = 30000;
var SUBSTATIONS_FOLLOWING_GAP_MS = 3000;
// A server that has not answered a look within this long is told as one
// that does not answer.
var SUBSTATIONS_FOLLOW_TIMEOUT_MS = 5000;
// How long the program waits for a look it started, so that a change shows
// at the round that found it rather than at the next one; a slower server's
// answer is taken at the next round instead, and no key waits longer.
var SUBSTATIONS_FOLLOW_WAIT_MS = 200;

// The state of a look (file_stamp.cpp): the file is there, is not, a folder
// has its name, or the look failed; -2 for a name the page does not follow
// (its memory answers).
var SUBSTATIONS_STAMP_MISSING = 0;
var SUBSTATIONS_STAMP_PRESENT = 1;
var SUBSTATIONS_STAMP_NOT_FILE = 2;
var SUBSTATIONS_STAMP_FAILED = -1;
var SUBSTATIONS_STAMP_NOT_FOLLOWED = -2;

function substationsFollower(folder) {
    var published = !!folder.base;
    // Whether the page's memory holds its own copy of the folder's files,
    // which a change found here replaces (a folder never written to).
    var memoryIsCopy = folder.kind === 0;
    var known = {};  // name in the page's memory -> its stamp and the state of the look
    var memoryBytes = function(name) {
        var path = SUBSTATIONS_FOLDER + '/' + name;
        return FS.analyzePath(path).exists ? FS.readFile(path) : null;
    };
    var begin = function(name) {
        var bytes = memoryBytes(name);
        var first = folder.stamps && folder.stamps[name];
        var k = published && folder.known[name];
        return {
            present: bytes !== null,
            size: first        ? first.size :
                bytes === null ? 0 :
                                 bytes.length,
            modified: first ? first.lastModified : (k && k.modifiedMs) || 0,
            failed: false,
            notFile: false,
            looked: 0,
            asked: 0,
            looking: null,
            waitable: false,
            bytes: folder.store && !folder.store.look ? bytes : null,
        };
    };
    // The bytes of a file that came in changed: into the page's memory where
    // it is a copy, and a stamp of their own.
    var changed = function(name, s, bytes, modified) {
        if (memoryIsCopy) substationsPutInMemory(name, bytes, false);
        s.present = bytes !== null;
        s.size = bytes ? bytes.length : 0;
        s.modified = Math.max(modified || 0, s.modified + 1);
    };
    var lookPublished = async function(name, s) {
        var k = folder.known[name] || (folder.known[name] = {});
        var bytes = await substationsFetch(
            folder.base, name, k,
            Math.min(SUBSTATIONS_FOLLOW_TIMEOUT_MS, SUBSTATIONS_READ_TIMEOUT_MS));
        if (bytes === SUBSTATIONS_UNCHANGED) return;
        if (s.present && bytes !== null && substationsSameBytes(bytes, memoryBytes(name))) return;
        if (!s.present && bytes === null) return;
        changed(name, s, bytes, k.modifiedMs);
    };
    var lookInStore = async function(name, s) {
        var store = folder.store;
        if (!store.look) {
            // IndexedDB keeps no stamps: the file itself is compared.
            var bytes = await store.read(name);
            if (substationsSameFile(bytes, s.bytes)) return;
            s.bytes = bytes;
            changed(name, s, bytes, 0);
            return;
        }
        var stamp;
        try {
            stamp = await store.look(name);
        } catch (e) {
            // A folder has the file's name.
            s.notFile = e.name === 'TypeMismatchError';
            if (s.notFile) return;
            throw e;
        }
        s.notFile = false;
        if (stamp === null ?
                !s.present :
                s.present && stamp.size === s.size && stamp.lastModified === s.modified)
            return;
        if (memoryIsCopy) substationsPutInMemory(name, await store.read(name), false);
        s.present = stamp !== null;
        s.size = stamp ? stamp.size : 0;
        s.modified = stamp ? stamp.lastModified : s.modified;
    };
    var look = function(name, s) {
        s.looked = Date.now();
        s.looking = (published ? lookPublished(name, s) : lookInStore(name, s))
                        .then(
                            function() { s.failed = false; },
                            function(e) {
                                s.failed = true;
                                console.warn('following ' + name + ': ' + (e.message || e));
                            })
                        .finally(function() { s.looking = null; });
        return s.looking;
    };
    var period = function() {
        return document.visibilityState === 'hidden' ? SUBSTATIONS_FOLLOW_HIDDEN_MS :
                                                       SUBSTATIONS_FOLLOW_MIN_MS;
    };
    // Shown again: every file followed lately is looked at now.
    document.addEventListener('visibilitychange', function() {
        if (document.visibilityState !== 'visible') return;
        var now = Date.now();
        Object.keys(known).forEach(function(name) {
            var s = known[name];
            if (!s.looking && now - s.asked < 3 * SUBSTATIONS_FOLLOW_HIDDEN_MS) look(name, s);
        });
    });
    var followed = function(name) {
        return (published || folder.store) && name.indexOf('/') < 0 && !name.startsWith('.') &&
            !folder.stopped;
    };
    return {
        // Whether the last stamp() started a look worth a moment's wait.
        pending: function(
            name) { return !!(known[name] && known[name].waitable && known[name].looking); },
        // That look's end, or SUBSTATIONS_FOLLOW_WAIT_MS, whichever comes first.
        settle: function(name) {
            var s = known[name];
            s.waitable = false;
            return Promise.race([
                s.looking,
                new Promise(function(resolve) { setTimeout(resolve, SUBSTATIONS_FOLLOW_WAIT_MS); })
            ]);
        },
        // What the page knows of the folder's file now: [state, size,
        // modified]; a look in the background where the last one is old
        // enough.
        stamp: function(name) {
            if (!followed(name)) return [SUBSTATIONS_STAMP_NOT_FOLLOWED, 0, 0];
            var s = known[name] || (known[name] = begin(name));
            var now = Date.now();
            // The first look of a following is never waited for: the
            // program has just read the file as the page had it, and a newer
            // one is for its next round.
            var following = now - s.asked < SUBSTATIONS_FOLLOWING_GAP_MS;
            s.asked = now;
            s.waitable = false;
            if (!s.looking && now - s.looked >= period()) {
                s.waitable = following;
                look(name, s);
            }
            if (s.failed) return [SUBSTATIONS_STAMP_FAILED, s.size, s.modified];
            if (s.notFile) return [SUBSTATIONS_STAMP_NOT_FILE, 0, 0];
            return [
                s.present ? SUBSTATIONS_STAMP_PRESENT : SUBSTATIONS_STAMP_MISSING, s.size,
                s.modified
            ];
        },
    };
}

// What the server's validators of an answer say (`response`, null for a
// file it does not have): the ETag, the Last-Modified and that time in
// milliseconds. Last-Modified counts whole seconds, and a server's ETag is
// often made of it and the size, so a file saved twice within one second
// (the register always has one size) may keep both; nor need the file
// server's clock be the web server's. Validators of a file changed within a
// minute of the answer's Date are therefore not asked with, as HTTP caches
// hold: until the file has been still that long, a look asks for the whole
// file and compares it.
function substationsKeepValidators(known, spelling, response) {
    var header = function(name) { return response ? response.headers.get(name) : null; };
    var modified = Date.parse(header('Last-Modified') || '');
    var date = Date.parse(header('Date') || '');
    var settled = isNaN(modified) || (!isNaN(date) && date - modified >= 60000);
    known.spelling = spelling;
    known.modifiedMs = isNaN(modified) ? 0 : modified;
    known.etag = settled ? header('ETag') : null;
    known.lastModified = settled && !isNaN(modified) ? header('Last-Modified') : null;
}

// The request headers that ask for a file only when it changed; null when
// the server gave nothing to ask with.
function substationsConditions(known) {
    if (known.etag) return {'If-None-Match': known.etag};
    if (known.lastModified) return {'If-Modified-Since': known.lastModified};
    return null;
}
