// The news page's calls into the application, as the servers' pages make
// them, and what the application answers, kept for the tests.
window.newsCalls = {
  answers: [],
  pictures: [],
  // A bridge call: the command, then the argument object in parentheses.
  bridge: function (command, paramList) {
    var argument = { CallbackMethodName: 'newsAnswer', ParamList: paramList };
    location.href = 'http://mirevato/' + command + '?mirevatoJSSDK(' +
        encodeURIComponent(JSON.stringify(argument)) + ')';
  },
  // An older call: "forClient.getData", the argument object in parentheses.
  older: function (argument) {
    this.olderText(JSON.stringify(argument));
  },
  // The same with the argument's text as given (it need not be JSON).
  olderText: function (text) {
    location.href = 'http://mirevato/forClient.getData(' + encodeURIComponent(text) + ')';
  },
  // Any address, as a script of the page navigates.
  go: function (address) { location.href = address; },
  pictureAt: function (index) { return this.pictures[index]; },
  answersText: function () { return JSON.stringify(this.answers); }
};

// The bridge's answers (data, code, status).
function newsAnswer() { newsCalls.answers.push(Array.prototype.slice.call(arguments)); }

// What the news screen sends after each load; nothing to do on this page.
function dayModel() {}
function nightModel() {}
function isSaveModel() {}
function checkVideoDown() { return ''; }
