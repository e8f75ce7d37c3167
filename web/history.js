// The history of changes in the page: the data folder's folder "history"
// (src/history/history_names.h) goes wherever the data files go.
//
// In a folder of the browser's (a picked one, the browser's own, IndexedDB)
// its files are read with the data files at start, under names such as
// "history/7.txt", and each one the program writes goes to the folder whole
// when the program closes it (src/platform/web/web_files.cpp), only while the
// folder's file is still the one the page read, as a data file does: the
// browser's writable stream replaces a file only once all of it is written,
// so a record file is never there in part. The program writes a change's
// record and the version it keeps before the data file, and waits for each,
// so the folder never holds a data file whose replaced version is not kept.
// Each look of the program's at a history file first reads the folder's
// file again where its size or time has changed (another copy on a shared
// folder writes the history of the files it holds).
//
// A published folder has no listing on the server, so its history is read
// by the names the program gives its files: history/settings.txt, which the
// program writes with every new history folder, or history/stations.txt says
// the folder carries one; the record files are those of the register and of
// each scheme it names (stations.txt, N.txt), fetched when the history is
// listed; a record file or a kept version is fetched when the program first
// looks at it. The server's answers are judged as for the data files; a
// file it fails to give is unreadable to the program, which says so and
// shows the rest.

var SUBSTATIONS_HISTORY_FOLDER = 'history';

function substationsHistoryName(name) { return name.toLowerCase() === 'history'; }

// The files of a browser folder's history folder into `files`; a file that
// cannot be read goes to `unreadable`. Dot files and the browser's .crswap
// files are what other copies and cut writes leave: not the history's.
async function substationsHistoryLoad(dir, files, unreadable) {
    for await (var entry of dir.values()) {
        if (entry.kind !== 'file' || entry.name.startsWith('.') || entry.name.endsWith('.crswap'))
            continue;
        var path = dir.name + '/' + entry.name;
        try {
            files[path] = new Uint8Array(await (await entry.getFile()).arrayBuffer());
        } catch (e) {
            if (e.name !== 'NotFoundError') unreadable.push(path);
        }
    }
}

// The page's memory gets the folder of a name "history/7.txt" before its file.
function substationsHistoryFolderFor(name) {
    var slash = name.lastIndexOf('/');
    if (slash > 0) FS.mkdirTree(SUBSTATIONS_FOLDER + '/' + name.slice(0, slash));
}

// The history as the page starts: a published folder that carries one has
// its folder in the page's memory, the files fetched later going into it.
function substationsHistoryStart(folder) {
    if (folder.history) FS.mkdirTree(SUBSTATIONS_FOLDER + '/' + SUBSTATIONS_HISTORY_FOLDER);
    substationsHistoryUnreadable(folder.unreadable || []);
}

// A history file in the page's memory, whatever its permissions; null for none.
function substationsHistoryHeld(path) {
    var memory = SUBSTATIONS_FOLDER + '/' + path;
    if (!FS.analyzePath(memory).exists) return null;
    var checks = FS.ignorePermissions;
    FS.ignorePermissions = true;
    try {
        return FS.readFile(memory);
    } finally {
        FS.ignorePermissions = checks;
    }
}

// A history file put into the page's memory from the folder (null: taken
// out), readable again where it was not.
function substationsHistoryPut(path, bytes, readOnly) {
    if (bytes !== null) substationsHistoryFolderFor(path);
    substationsPutInMemory(path, bytes, readOnly);
    if (bytes !== null && !readOnly) FS.chmod(SUBSTATIONS_FOLDER + '/' + path, 0o644);
}

// A file the folder would not give is one the program cannot read either.
function substationsHistoryUnreadable(paths) {
    paths.forEach(function(path) {
        substationsHistoryFolderFor(path);
        var memory = SUBSTATIONS_FOLDER + '/' + path;
        if (!FS.analyzePath(memory).exists) FS.writeFile(memory, new Uint8Array(0));
        FS.chmod(memory, 0);
    });
}

// A folder the page may not write keeps its history read-only as well.
function substationsHistoryReadOnly() {
    FS.readdir(SUBSTATIONS_FOLDER).forEach(function(name) {
        var path = SUBSTATIONS_FOLDER + '/' + name;
        if (!substationsHistoryName(name) || !FS.isDir(FS.stat(path).mode)) return;
        FS.readdir(path).forEach(function(file) {
            if (file !== '.' && file !== '..' && FS.isFile(FS.stat(path + '/' + file).mode))
                FS.chmod(path + '/' + file, 0o444);
        });
        FS.chmod(path, 0o555);
    });
}

// The program's look at a history file ("history/7.txt"): the page's memory
// brought to what the folder holds now. 1, or 0 when the folder did not
// answer.
async function substationsHistoryFreshen(path) {
    var folder = Module.substationsFolder;
    if (!folder) return 1;
    if (folder.kind === 0) return substationsHistoryFetch(folder, path);
    if (folder.kind !== 1 || folder.stopped || folder.writing[path]) return 1;
    try {
        var store = folder.store, stored = folder.stored;
        var look = store.look ? await store.look(path) : undefined;
        var was = folder.historyLooks[path];
        var bytes;
        if (look === null)
            bytes = null;
        else if (
            look && was && was.size === look.size && was.lastModified === look.lastModified &&
            path in stored)
            bytes = stored[path];
        else
            bytes = await store.read(path);
        folder.historyLooks[path] = look;
        if (!substationsSameFile(substationsHistoryHeld(path), bytes))
            substationsHistoryPut(path, bytes, folder.readOnly);
        if (bytes === null)
            delete stored[path];
        else
            stored[path] = bytes;
        return 1;
    } catch (e) {
        console.warn('reading ' + path + ': ' + e);
        return 0;
    }
}

// A published folder's history: whether it carries one, from the two files
// every history made by the program has one of. The files found go into
// `files`; an answer other than the file or "not there" is taken for a
// history the server fails to give, told when the program reads it.
async function substationsHistoryProbe(base, files) {
    var history = {base: base, fetched: {}};
    var found = false;
    await Promise.all(['settings.txt', 'stations.txt'].map(async function(name) {
        try {
            var bytes = await substationsFetch(base, SUBSTATIONS_HISTORY_FOLDER + '/' + name);
            if (bytes !== null) files[SUBSTATIONS_HISTORY_FOLDER + '/' + name] = bytes;
            history.fetched[name] = Promise.resolve(1);
            found = found || bytes !== null;
        } catch (e) {
            found = true;
        }
    }));
    return found ? history : null;
}

// One file of a published folder's history, fetched once: 1 when the server
// gave it or has none, 0 when it failed (the program finds the file
// unreadable; a later look asks the server again).
function substationsHistoryFetch(folder, path) {
    var history = folder.history;
    if (!history) return Promise.resolve(1);
    var name = path.slice(path.indexOf('/') + 1);
    var key = name.toLowerCase();
    if (history.fetched[key]) return history.fetched[key];
    var fetching =
        substationsFetch(history.base, SUBSTATIONS_HISTORY_FOLDER + '/' + name)
            .then(function(bytes) {
                if (bytes !== null)
                    substationsHistoryPut(SUBSTATIONS_HISTORY_FOLDER + '/' + name, bytes, false);
                return 1;
            })
            .catch(function(e) {
                console.warn('reading ' + path + ': ' + (e.message || e));
                delete history.fetched[key];
                substationsHistoryUnreadable([SUBSTATIONS_HISTORY_FOLDER + '/' + name]);
                return 0;
            });
    history.fetched[key] = fetching;
    return fetching;
}

// Before a published folder's history is listed: the record files of the
// register and of every scheme it names. 1, also when some could not be
// had (they are listed as unreadable).
async function substationsHistoryFetchRecords() {
    var folder = Module.substationsFolder;
    if (!folder || folder.kind !== 0 || !folder.history) return 1;
    var names = ['stations.txt'];
    try {
        substationsSchemeNames(FS.readFile(SUBSTATIONS_FOLDER + '/stations.x'))
            .forEach(function(scheme) {
                var record = scheme.replace(/\.emp$/, '.txt');
                if (names.indexOf(record) < 0) names.push(record);
            });
    } catch (e) {
        // a register the program cannot read names no scheme
    }
    await Promise.all(names.map(function(name) {
        return substationsHistoryFetch(folder, SUBSTATIONS_HISTORY_FOLDER + '/' + name);
    }));
    return 1;
}

// An empty history folder the program removed (a first save that did not
// land) goes from the folder too; one that holds anything stays.
function substationsHistoryRemoveFolder(path) {
    var folder = Module.substationsFolder;
    if (!folder || folder.kind !== 1 || !folder.store.removeFolder) return Promise.resolve();
    return folder.store.removeFolder(path).catch(function(
        e) { console.warn('removing ' + path + ': ' + e); });
}
