// The program hands the day's sessions over in the address's fragment, as JSON.
(function () {
  var data;
  try {
    data = JSON.parse(decodeURIComponent(location.hash.slice(1)));
  } catch (e) {
    return;
  }
  if (!data || !Array.isArray(data.sessions)) {
    return;
  }
  // The words are the page's own, in its language.
  var words = document.body.dataset;
  document.getElementById('title').textContent = words.timetableFor + (data.day || words.today);
  document.getElementById('note').textContent = data.sessions.length ? '' : words.noSessions;
  var body = document.getElementById('sessions');
  data.sessions.forEach(function (s, i) {
    var row = document.createElement('tr');
    if (i < data.next) {
      row.className = 'past';
    } else if (i === data.next) {
      row.className = 'next';
    }
    [s.start, s.stop, s.activity].forEach(function (text) {
      var cell = document.createElement('td');
      cell.textContent = text || '';
      row.appendChild(cell);
    });
    body.appendChild(row);
  });
}());
