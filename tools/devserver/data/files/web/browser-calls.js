// What the browser's test pages keep for the tests: every call the
// application makes into the page, in order, with its arguments as given,
// and the calls the page makes into the application.
window.calls = [];

function browserRecord(name, args) {
  window.calls.push({ name: name, args: Array.prototype.slice.call(args) });
}

// Who the user is, told after every load.
function initUserInfo() { browserRecord('initUserInfo', arguments); }
// The answer after a confirmed login.
function confirmed() { browserRecord('confirmed', arguments); }
// The older data call's answer: a text or an object literal.
function dataAnswer(value) {
  browserRecord('dataAnswer', [typeof value, typeof value === 'string' ? value : JSON.stringify(value)]);
}
// The bridge's answers (code and status).
function bridgeAnswer() { browserRecord('bridgeAnswer', arguments); }
function injected() { browserRecord('injected', arguments); }

// The share information the page hands out, as the test sets it.
window.shareInfo = '';
function getShareInfoIos() { return window.shareInfo; }

// A bridge call of the page, as the servers' script library makes it.
function bridgeCall(command, paramList) {
  var argument = { CallbackMethodName: 'bridgeAnswer', ParamList: paramList };
  location.href = 'http://mirevato/' + command + '?mirevatoJSSDK(' + encodeURIComponent(JSON.stringify(argument)) + ')';
}
// An older page call: the command and its argument in parentheses.
function olderCall(command, argument) {
  location.href = 'http://mirevato/' + command + '(' + encodeURIComponent(JSON.stringify(argument)) + ')';
}

function callsNamed(name) {
  return JSON.stringify(window.calls.filter(function (c) { return c.name === name; }).map(function (c) { return c.args; }));
}
