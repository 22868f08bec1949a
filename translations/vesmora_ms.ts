<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ms_MY">
<context>
    <name>Announcer</name>
    <message>
        <source> error raised, with message : </source>
        <translation> ralat berlaku, dengan mesej : </translation>
    </message>
    <message>
        <source>Exception error raised, with message : </source>
        <translation>Ralat pengecualian berlaku, dengan mesej : </translation>
    </message>
    <message>
        <source>file %1 not found.</source>
        <translation>fail %1 tidak dijumpai.</translation>
    </message>
</context>
<context>
    <name>Bell</name>
    <message>
        <source>the folder %1 cannot be made</source>
        <translation>folder %1 tidak dapat dibuat</translation>
    </message>
    <message>
        <source>%1 cannot be made: %2</source>
        <translation>%1 tidak dapat dibuat: %2</translation>
    </message>
    <message>
        <source>%1 cannot be written: the bell rings the timetable as it is, and keeps no history and saves no change until it can be written.</source>
        <translation>%1 tidak dapat ditulis: loceng berbunyi mengikut jadual yang sedia ada, tanpa menyimpan sejarah atau sebarang perubahan sehingga fail itu dapat ditulis semula.</translation>
    </message>
</context>
<context>
    <name>BellPopup</name>
    <message>
        <source>Vesmora</source>
        <translation>Vesmora</translation>
    </message>
    <message>
        <source>NEXT:</source>
        <translation>SETERUSNYA:</translation>
    </message>
    <message>
        <source>eXit</source>
        <translation>Keluar</translation>
    </message>
    <message>
        <source>Close this Vesmora-PopUp Windows.</source>
        <translation>Tutup tetingkap timbul Vesmora ini.</translation>
    </message>
    <message>
        <source>Teks berjalan, misal: Snack Time! dan lain-lain.</source>
        <translation>Teks bergerak, contohnya: Waktu Rehat! dan sebagainya.</translation>
    </message>
    <message>
        <source>Traffic light</source>
        <translation>Lampu isyarat</translation>
    </message>
    <message>
        <source>Session started</source>
        <translation>Sesi bermula</translation>
    </message>
    <message>
        <source>Next activity</source>
        <translation>Aktiviti seterusnya</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>Maksimumkan</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Tutup</translation>
    </message>
    <message>
        <source>Marquee text</source>
        <translation>Teks bergerak</translation>
    </message>
    <message>
        <source>Last activity</source>
        <translation>Aktiviti terakhir</translation>
    </message>
    <message>
        <source>Now: %1 %2; next: %3 %4</source>
        <translation>Sekarang: %1 %2; seterusnya: %3 %4</translation>
    </message>
</context>
<context>
    <name>CalendarDialog</name>
    <message>
        <source>Calendar</source>
        <translation>Kalendar</translation>
    </message>
    <message>
        <source>Mark days</source>
        <translation>Tandakan hari</translation>
    </message>
    <message>
        <source>&amp;From:</source>
        <translation>&amp;Dari:</translation>
    </message>
    <message>
        <source>&amp;To:</source>
        <translation>&amp;Hingga:</translation>
    </message>
    <message>
        <source>&amp;Code:</source>
        <translation>&amp;Kod:</translation>
    </message>
    <message>
        <source>OFF: nothing rings. Another code: that code&apos;s sessions ring instead of the weekday&apos;s.</source>
        <translation>OFF: loceng tidak berbunyi. Kod lain: sesi kod itu berbunyi menggantikan sesi hari tersebut.</translation>
    </message>
    <message>
        <source>&amp;Note:</source>
        <translation>&amp;Catatan:</translation>
    </message>
    <message>
        <source>Gives every date from From to To the code and the note</source>
        <translation>Memberi setiap tarikh dari Dari hingga Hingga kod dan catatan ini</translation>
    </message>
    <message>
        <source>&amp;Mark</source>
        <translation>&amp;Tanda</translation>
    </message>
    <message>
        <source>Removes the marks from From to To: those dates ring their weekday&apos;s sessions again</source>
        <translation>Membuang tanda dari Dari hingga Hingga: tarikh itu kembali berbunyi mengikut sesi hari biasanya</translation>
    </message>
    <message>
        <source>C&amp;lear</source>
        <translation>Ko&amp;songkan</translation>
    </message>
    <message>
        <source>Marked dates of the month shown:</source>
        <translation>Tarikh bertanda bulan ini:</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Tutup</translation>
    </message>
    <message>
        <source>OFF: nothing rings.</source>
        <translation>OFF: loceng tidak berbunyi.</translation>
    </message>
    <message>
        <source>%1: rings the %1 sessions.</source>
        <translation>%1: sesi %1 berbunyi.</translation>
    </message>
    <message>
        <source>Marked dates of %1:</source>
        <translation>Tarikh bertanda bagi %1:</translation>
    </message>
    <message>
        <source>Not marked: rings the %1 sessions.</source>
        <translation>Tiada tanda: sesi %1 berbunyi.</translation>
    </message>
    <message>
        <source>%1.
Mark the dates with it anyway?</source>
        <translation>%1.
Tandakan juga tarikh itu dengannya?</translation>
    </message>
    <message>
        <source>Marked dates of the month shown</source>
        <translation>Tarikh bertanda bagi bulan yang dipaparkan</translation>
    </message>
    <message>
        <source>Previous month</source>
        <translation>Bulan sebelumnya</translation>
    </message>
    <message>
        <source>Next month</source>
        <translation>Bulan berikutnya</translation>
    </message>
    <message>
        <source>Days of the month</source>
        <translation>Hari-hari dalam bulan</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>The school bell: rings the timetable (jadual.ab) of its data folder, the folder
it is in or the user&apos;s data folder, and shows each session as it begins.
Only one bell runs per data folder; starting it again brings the running one
to the front.</source>
        <translation>Loceng sekolah: membunyikan jadual waktu (jadual.ab) dalam folder datanya, iaitu
folder tempat ia berada atau folder data pengguna, dan memaparkan setiap sesi
sebaik sahaja ia bermula. Hanya satu loceng berjalan bagi setiap folder data;
memulakannya semula membawa loceng yang sedang berjalan ke hadapan.</translation>
    </message>
    <message>
        <source>Shows this help and ends.</source>
        <translation>Memaparkan bantuan ini dan tamat.</translation>
    </message>
    <message>
        <source>Shows the version and ends.</source>
        <translation>Memaparkan versi dan tamat.</translation>
    </message>
    <message>
        <source>
Qt&apos;s own options (-platform, -display, -style, ...) are taken too.
</source>
        <translation>
Pilihan Qt sendiri (-platform, -display, -style, ...) juga diterima.
</translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <translation>pilihan %1 tidak dikenali</translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos;</source>
        <translation>hujah &apos;%1&apos; tidak dijangka</translation>
    </message>
    <message>
        <source>; see vesmora --help</source>
        <translation>; lihat vesmora --help</translation>
    </message>
</context>
<context>
    <name>DbTool</name>
    <message>
        <source>Y or N</source>
        <translation>Y atau N</translation>
    </message>
    <message>
        <source>Y, N or nothing</source>
        <translation>Y, N atau kosong</translation>
    </message>
    <message>
        <source>there is no setting %1; the settings are HIDE and RunOne</source>
        <translation>tiada tetapan %1; tetapan yang ada ialah HIDE dan RunOne</translation>
    </message>
    <message>
        <source>mode %1</source>
        <translation>mod %1</translation>
    </message>
    <message>
        <source>, every account may read it</source>
        <translation>, semua akaun boleh membacanya</translation>
    </message>
    <message>
        <source>, its owner and its group may read it</source>
        <translation>, pemilik dan kumpulannya boleh membacanya</translation>
    </message>
    <message>
        <source>, its owner alone may read it</source>
        <translation>, hanya pemiliknya boleh membacanya</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a date of the form YYYY-MM-DD</source>
        <translation>&apos;%1&apos; bukan tarikh berbentuk YYYY-MM-DD</translation>
    </message>
    <message>
        <source>the range ends on %1, before it begins on %2</source>
        <translation>julat itu berakhir pada %1, sebelum ia bermula pada %2</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a date nor a range FROM..TO</source>
        <translation>&apos;%1&apos; bukan tarikh dan bukan julat FROM..TO</translation>
    </message>
    <message>
        <source>cannot read %1: %2</source>
        <translation>tidak dapat membaca %1: %2</translation>
    </message>
    <message>
        <source>%1:%2: not UTF-8 text; nothing was imported</source>
        <translation>%1:%2: bukan teks UTF-8; tiada apa-apa yang diimport</translation>
    </message>
    <message>
        <source>%1:%2: %3; nothing was imported</source>
        <translation>%1:%2: %3; tiada apa-apa yang diimport</translation>
    </message>
    <message>
        <source>%1:%2: the first line must be %3; nothing was imported</source>
        <translation>%1:%2: baris pertama mestilah %3; tiada apa-apa yang diimport</translation>
    </message>
    <message>
        <source>%1 fields instead of %2</source>
        <translation>%1 medan, bukan %2</translation>
    </message>
    <message>
        <source>%1 &apos;%2&apos; is not empty nor a time of the form HH:MM:SS</source>
        <translation>%1 &apos;%2&apos; tidak kosong dan bukan masa berbentuk HH:MM:SS</translation>
    </message>
    <message>
        <source>TheDay &apos;%1&apos; is not a weekday code; the session rings only on a day given that code</source>
        <translation>TheDay &apos;%1&apos; bukan kod hari; sesi ini berbunyi hanya pada hari yang diberi kod itu</translation>
    </message>
    <message>
        <source>SesStart is empty; the session never rings</source>
        <translation>SesStart kosong; sesi ini tidak akan berbunyi</translation>
    </message>
    <message>
        <source>Media is empty; the session rings without an announcement</source>
        <translation>Media kosong; sesi ini berbunyi tanpa pengumuman</translation>
    </message>
    <message>
        <source>Media &apos;%1&apos; is not T, W or M; the session rings without an announcement</source>
        <translation>Media &apos;%1&apos; bukan T, W atau M; sesi ini berbunyi tanpa pengumuman</translation>
    </message>
    <message>
        <source>%1 sessions and %2 calendar entries</source>
        <translation>%1 sesi dan %2 catatan kalendar</translation>
    </message>
    <message>
        <source>usage: vesmora-db [--password PASSWORD|-] COMMAND [DIR] ...
  create [DIR]                    make a new DIR/jadual.ab with the two settings rows
  import [--replace] [DIR] FILE   add the sessions of a CSV file (--replace: empty the timetable first)
  export [DIR]                    write the timetable as CSV to standard output
  set [DIR] CODE VALUE            set a saved setting (HIDE, RunOne)
  get [DIR] CODE                  print a saved setting
  calendar set [--force] [DIR] FROM[..TO] CODE [NOTE]
                                  give those dates a day code of the timetable, or OFF
                                  (--force: also a code that no session has)
  calendar clear [DIR] FROM[..TO] remove the calendar&apos;s entries of those dates
  calendar list [DIR]             write the calendar as CSV to standard output
  calendar import [--force] [DIR] FILE
                                  write the entries of a CSV file over those of their dates
  history [DIR] [--shared] [--from DATE] [--to DATE]
                                  write the ring history as CSV, newest first
                                  (--shared: every station&apos;s, from the shared server)
  share [DIR] CONNINFO            keep DIR&apos;s timetable and calendar in step with the other
                                  stations&apos; on the PostgreSQL server CONNINFO (a libpq
                                  connection string or URI): a server that holds none takes
                                  DIR&apos;s, else DIR takes the server&apos;s
  unshare [DIR]                   keep DIR&apos;s timetable to itself again, as it is now
  -h, --help                      print this usage
  -v, --version                   print the version
DIR left out is the folder the bell uses: %1
calendar set reads its first word as DIR unless it is a date or a range.
Dates are YYYY-MM-DD; a range FROM..TO includes both.
The password comes from DIR/vesmora.ini (DatabasePassword), from the installed bell&apos;s
settings for its own data folder, or is the shipped one;
--password - reads it from the first line of standard input.
</source>
        <translation>penggunaan: vesmora-db [--password PASSWORD|-] COMMAND [DIR] ...
  create [DIR]                    buat DIR/jadual.ab baharu dengan dua baris tetapan
  import [--replace] [DIR] FILE   tambah sesi daripada fail CSV (--replace: kosongkan jadual dahulu)
  export [DIR]                    tulis jadual sebagai CSV ke output standard
  set [DIR] CODE VALUE            tetapkan satu tetapan tersimpan (HIDE, RunOne)
  get [DIR] CODE                  cetak satu tetapan tersimpan
  calendar set [--force] [DIR] FROM[..TO] CODE [NOTE]
                                  beri tarikh itu kod hari daripada jadual, atau OFF
                                  (--force: juga kod yang tiada pada mana-mana sesi)
  calendar clear [DIR] FROM[..TO] buang catatan kalendar bagi tarikh itu
  calendar list [DIR]             tulis kalendar sebagai CSV ke output standard
  calendar import [--force] [DIR] FILE
                                  tulis catatan daripada fail CSV menggantikan catatan tarikhnya
  history [DIR] [--shared] [--from DATE] [--to DATE]
                                  tulis sejarah loceng sebagai CSV, yang terbaharu dahulu
                                  (--shared: semua stesen, daripada pelayan kongsi)
  share [DIR] CONNINFO            selaraskan jadual dan kalendar DIR dengan stesen lain
                                  pada pelayan PostgreSQL CONNINFO (rentetan sambungan
                                  libpq atau URI): pelayan yang masih kosong mengambil
                                  milik DIR, jika tidak DIR mengambil milik pelayan
  unshare [DIR]                   simpan jadual DIR untuk dirinya sendiri semula, seperti sekarang
  -h, --help                      cetak penggunaan ini
  -v, --version                   cetak versi
Jika DIR tidak diberi, folder yang digunakan loceng ialah: %1
calendar set membaca perkataan pertamanya sebagai DIR kecuali ia tarikh atau julat.
Tarikh ditulis YYYY-MM-DD; julat FROM..TO merangkumi kedua-duanya.
Kata laluan diambil daripada DIR/vesmora.ini (DatabasePassword), daripada tetapan loceng
yang dipasang bagi folder datanya sendiri, atau kata laluan bawaan;
--password - membacanya daripada baris pertama input standard.
</translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <translation>pilihan %1 tidak dikenali</translation>
    </message>
    <message>
        <source>--password needs a value</source>
        <translation>--password memerlukan nilai</translation>
    </message>
    <message>
        <source>--%1 needs a date</source>
        <translation>--%1 memerlukan tarikh</translation>
    </message>
    <message>
        <source>--password needs a password, not an empty text</source>
        <translation>--password memerlukan kata laluan, bukan teks kosong</translation>
    </message>
    <message>
        <source>--password -: the first line of standard input is empty</source>
        <translation>--password -: baris pertama input standard kosong</translation>
    </message>
    <message>
        <source>--replace belongs to import</source>
        <translation>--replace hanya untuk import</translation>
    </message>
    <message>
        <source>--from and --to belong to history</source>
        <translation>--from dan --to hanya untuk history</translation>
    </message>
    <message>
        <source>--shared belongs to history</source>
        <translation>--shared hanya untuk history</translation>
    </message>
    <message>
        <source>--force belongs to calendar set and calendar import</source>
        <translation>--force hanya untuk calendar set dan calendar import</translation>
    </message>
    <message>
        <source>%1 exists already; it is left as it is</source>
        <translation>%1 sudah wujud; ia dibiarkan seperti sedia ada</translation>
    </message>
    <message>
        <source>cannot make the folder %1</source>
        <translation>tidak dapat membuat folder %1</translation>
    </message>
    <message>
        <source>cannot create %1: %2</source>
        <translation>tidak dapat mencipta %1: %2</translation>
    </message>
    <message>
        <source>%1: %2; nothing was imported</source>
        <translation>%1: %2; tiada apa-apa yang diimport</translation>
    </message>
    <message>
        <source>%1: warning: %2</source>
        <translation>%1: amaran: %2</translation>
    </message>
    <message>
        <source>%1 takes %2, not &apos;%3&apos;</source>
        <translation>%1 menerima %2, bukan &apos;%3&apos;</translation>
    </message>
    <message>
        <source>there is no setting %1 in the file</source>
        <translation>tiada tetapan %1 dalam fail itu</translation>
    </message>
    <message>
        <source>%1 needs %2: %3</source>
        <translation>%1 memerlukan %2: %3</translation>
    </message>
    <message>
        <source>too many arguments: %1</source>
        <translation>terlalu banyak argumen: %1</translation>
    </message>
    <message>
        <source>calendar needs set, clear, list or import</source>
        <translation>calendar memerlukan set, clear, list atau import</translation>
    </message>
    <message>
        <source>calendar has no command %1; it has set, clear, list and import</source>
        <translation>calendar tiada perintah %1; yang ada ialah set, clear, list dan import</translation>
    </message>
    <message>
        <source>. Use --force to mark it anyway.</source>
        <translation>. Gunakan --force untuk menandakannya juga.</translation>
    </message>
    <message>
        <source>%1:%2: %3; nothing was imported. Use --force to import it anyway.</source>
        <translation>%1:%2: %3; tiada apa-apa yang diimport. Gunakan --force untuk mengimportnya juga.</translation>
    </message>
    <message>
        <source>TheDate %1 is on line %2 already</source>
        <translation>TheDate %1 sudah ada pada baris %2</translation>
    </message>
    <message>
        <source>%1 is not shared: its settings have no SharedTimetable; see vesmora-db share</source>
        <translation>%1 tidak dikongsi: tetapannya tiada SharedTimetable; lihat vesmora-db share</translation>
    </message>
    <message>
        <source>CONNINFO is no libpq connection string or URI: %1</source>
        <translation>CONNINFO bukan rentetan sambungan libpq atau URI: %1</translation>
    </message>
    <message>
        <source>cannot make the folder of %1</source>
        <translation>tidak dapat membuat folder bagi %1</translation>
    </message>
    <message>
        <source>cannot write %1; the file is in step with the server, but the bell will not follow it</source>
        <translation>tidak dapat menulis %1; fail itu sudah seiring dengan pelayan, tetapi loceng tidak akan mengikutnya</translation>
    </message>
    <message>
        <source>%1 gave the server on %2 its %3</source>
        <translation>%1 memberikan %3nya kepada pelayan di %2</translation>
    </message>
    <message>
        <source>%1 took the %3 of the server on %2</source>
        <translation>%1 mengambil %3 daripada pelayan di %2</translation>
    </message>
    <message>
        <source>SharedTimetable is set in %1; the bell follows the server from its next start</source>
        <translation>SharedTimetable ditetapkan dalam %1; loceng akan mengikut pelayan mulai permulaan seterusnya</translation>
    </message>
    <message>
        <source>%1 sets no SharedTimetable; nothing was changed</source>
        <translation>%1 tidak menetapkan SharedTimetable; tiada apa-apa yang diubah</translation>
    </message>
    <message>
        <source>cannot write %1</source>
        <translation>tidak dapat menulis %1</translation>
    </message>
    <message>
        <source>SharedTimetable is removed from %1; the timetable stays as it is</source>
        <translation>SharedTimetable dibuang daripada %1; jadual waktu kekal seperti sedia ada</translation>
    </message>
</context>
<context>
    <name>EditorPanel</name>
    <message>
        <source>Text</source>
        <translation>Teks</translation>
    </message>
    <message>
        <source>WAV file</source>
        <translation>Fail WAV</translation>
    </message>
    <message>
        <source>MP3 file</source>
        <translation>Fail MP3</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Sahkan</translation>
    </message>
    <message>
        <source>Delete record?</source>
        <translation>Padam rekod ini?</translation>
    </message>
    <message>
        <source>Cannot perform this operation on an empty dataset</source>
        <translation>Operasi ini tidak boleh dilakukan pada set data yang kosong</translation>
    </message>
    <message>
        <source>Dataset not in edit or insert mode</source>
        <translation>Set data tidak dalam mod sunting atau sisip</translation>
    </message>
    <message>
        <source>%1 not found</source>
        <translation>%1 tidak dijumpai</translation>
    </message>
    <message>
        <source>WAV files only|*.wav</source>
        <translation>Fail WAV sahaja|*.wav</translation>
    </message>
    <message>
        <source>WAV file, should be in the same directory with Vesmora.exe</source>
        <translation>Fail WAV, mesti berada dalam direktori yang sama dengan Vesmora.exe</translation>
    </message>
    <message>
        <source>mp3 files only|*.mp3</source>
        <translation>Fail mp3 sahaja|*.mp3</translation>
    </message>
    <message>
        <source>MP3 file, should be in the same directory with Vesmora.exe</source>
        <translation>Fail MP3, mesti berada dalam direktori yang sama dengan Vesmora.exe</translation>
    </message>
</context>
<context>
    <name>FileNameRules</name>
    <message>
        <source>The file name must be a plain name: no &quot;/&quot; or &quot;\&quot;, not &quot;.&quot; or &quot;..&quot;, no control characters, and at most %1 bytes.</source>
        <translation>Nama fail mestilah nama biasa: tanpa &quot;/&quot; atau &quot;\&quot;, bukan &quot;.&quot; atau &quot;..&quot;, tanpa aksara kawalan, dan paling banyak %1 bait.</translation>
    </message>
    <message>
        <source>The file name must be a plain name: no &quot;/&quot; or &quot;\&quot;, none of : * ? &quot; &lt; &gt; |, not &quot;.&quot; or &quot;..&quot;, no control characters, not a device name such as CON or LPT1, and at most %1 characters.</source>
        <translation>Nama fail mestilah nama biasa: tanpa &quot;/&quot; atau &quot;\&quot;, tiada : * ? &quot; &lt; &gt; |, bukan &quot;.&quot; atau &quot;..&quot;, tanpa aksara kawalan, bukan nama peranti seperti CON atau LPT1, dan paling banyak %1 aksara.</translation>
    </message>
</context>
<context>
    <name>HistoryDialog</name>
    <message>
        <source>History</source>
        <translation>Sejarah</translation>
    </message>
    <message>
        <source>&amp;All dates</source>
        <translation>&amp;Semua tarikh</translation>
    </message>
    <message>
        <source>&amp;From:</source>
        <translation>&amp;Dari:</translation>
    </message>
    <message>
        <source>&amp;To:</source>
        <translation>&amp;Hingga:</translation>
    </message>
    <message>
        <source>&amp;Refresh</source>
        <translation>&amp;Muat semula</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Tutup</translation>
    </message>
    <message>
        <source>1 record</source>
        <translation>1 rekod</translation>
    </message>
    <message>
        <source>%1 records</source>
        <translation>%1 rekod</translation>
    </message>
    <message>
        <source>Ring history</source>
        <translation>Sejarah loceng</translation>
    </message>
</context>
<context>
    <name>HistoryModel</name>
    <message>
        <source>Rang at</source>
        <translation>Berbunyi pada</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Mula</translation>
    </message>
    <message>
        <source>Day</source>
        <translation>Hari</translation>
    </message>
    <message>
        <source>Activity</source>
        <translation>Aktiviti</translation>
    </message>
    <message>
        <source>Outcome</source>
        <translation>Hasil</translation>
    </message>
    <message>
        <source>Late (ms)</source>
        <translation>Lewat (ms)</translation>
    </message>
    <message>
        <source>Detail</source>
        <translation>Butiran</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Vesmora v3.01</source>
        <translation>Vesmora v3.01</translation>
    </message>
    <message>
        <source>Last session:</source>
        <translation>Sesi terakhir:</translation>
    </message>
    <message>
        <source>Next:</source>
        <translation>Seterusnya:</translation>
    </message>
    <message>
        <source>Edit schedule</source>
        <translation>&amp;Sunting jadual</translation>
    </message>
    <message>
        <source>Edit time table</source>
        <translation>Sunting jadual waktu</translation>
    </message>
    <message>
        <source>EXIT</source>
        <translation>KELUAR</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>Kecilkan</translation>
    </message>
    <message>
        <source>UP</source>
        <translation>ATAS</translation>
    </message>
    <message>
        <source>Scroll UP</source>
        <translation>Tatal ke ATAS</translation>
    </message>
    <message>
        <source>DN</source>
        <translation>BWH</translation>
    </message>
    <message>
        <source>Scroll DOWN</source>
        <translation>Tatal ke BAWAH</translation>
    </message>
    <message>
        <source>EDITING FORM:</source>
        <translation>BORANG SUNTINGAN:</translation>
    </message>
    <message>
        <source>to day is:</source>
        <translation>hari ini:</translation>
    </message>
    <message>
        <source>Filter:</source>
        <translation>Tapis:</translation>
    </message>
    <message>
        <source>The Day</source>
        <translation>Hari</translation>
    </message>
    <message>
        <source>Session Start</source>
        <translation>Sesi Mula</translation>
    </message>
    <message>
        <source>&lt;=Required field for triggering.</source>
        <translation>&lt;=Medan wajib untuk membunyikan loceng.</translation>
    </message>
    <message>
        <source>Session Stop</source>
        <translation>Sesi Tamat</translation>
    </message>
    <message>
        <source>Activity</source>
        <translation>Aktiviti</translation>
    </message>
    <message>
        <source>Tone (opening)</source>
        <translation>Nada (pembuka)</translation>
    </message>
    <message>
        <source>Calendar...</source>
        <translation>&amp;Kalendar...</translation>
    </message>
    <message>
        <source>History...</source>
        <translation>Se&amp;jarah...</translation>
    </message>
    <message>
        <source>Try</source>
        <translation>Cuba</translation>
    </message>
    <message>
        <source>Media Type:</source>
        <translation>Jenis Media:</translation>
    </message>
    <message>
        <source>Text to speech in English.</source>
        <translation>Teks ke pertuturan dalam bahasa Inggeris.</translation>
    </message>
    <message>
        <source>WAV - Attention1</source>
        <translation>WAV - Perhatian1</translation>
    </message>
    <message>
        <source>WAV</source>
        <translation>WAV</translation>
    </message>
    <message>
        <source>Creat your own WAV</source>
        <translation>&amp;Rakam WAV anda sendiri</translation>
    </message>
    <message>
        <source>Start Record</source>
        <translation>Mula Rakam</translation>
    </message>
    <message>
        <source>Need Microphone, DatabaseNavigator in Edit mode.</source>
        <translation>Perlukan mikrofon, DatabaseNavigator dalam mod Sunting.</translation>
    </message>
    <message>
        <source>Stop Record</source>
        <translation>Henti Rakam</translation>
    </message>
    <message>
        <source>Saving the WAV file.</source>
        <translation>Menyimpan fail WAV.</translation>
    </message>
    <message>
        <source>exit</source>
        <translation>keluar</translation>
    </message>
    <message>
        <source>You are online (Recording)</source>
        <translation>Anda sedang merakam</translation>
    </message>
    <message>
        <source>Time recorded</source>
        <translation>Masa dirakam</translation>
    </message>
    <message>
        <source>Microphone level</source>
        <translation>Paras mikrofon</translation>
    </message>
    <message>
        <source>MP3 - Attention2</source>
        <translation>MP3 - Perhatian2</translation>
    </message>
    <message>
        <source>MP3</source>
        <translation>MP3</translation>
    </message>
    <message>
        <source>Tone (closing)</source>
        <translation>Nada (penutup)</translation>
    </message>
    <message>
        <source>RECORD selector:</source>
        <translation>Pemilih REKOD:</translation>
    </message>
    <message>
        <source>Setting:</source>
        <translation>Tetapan:</translation>
    </message>
    <message>
        <source>Run at StartUp</source>
        <translation>Jalankan semasa mula</translation>
    </message>
    <message>
        <source>Release StartUp</source>
        <translation>Lepaskan permulaan</translation>
    </message>
    <message>
        <source>Software allways Hide at startup</source>
        <translation>Perisian sentiasa tersembunyi semasa mula</translation>
    </message>
    <message>
        <source>Save Setting</source>
        <translation>Simpan &amp;Tetapan</translation>
    </message>
    <message>
        <source>Donation are wellcome, no minimum amount.</source>
        <translation>Derma amat dialu-alukan, tiada jumlah minimum.</translation>
    </message>
    <message>
        <source>Vesmora Free Download</source>
        <translation>Muat Turun Percuma Vesmora</translation>
    </message>
    <message>
        <source>Timer ON/CloseEdit</source>
        <translation>Pemasa HIDUP/Tutup&amp;Sunting</translation>
    </message>
    <message>
        <source>Database authentication</source>
        <translation>Pengesahan pangkalan data</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Kata laluan:</translation>
    </message>
    <message>
        <source>No more activity for this day, you may close this program if you want.</source>
        <translation>Tiada lagi aktiviti untuk hari ini, anda boleh menutup program ini jika mahu.</translation>
    </message>
    <message>
        <source>Next activity</source>
        <translation>Aktiviti seterusnya</translation>
    </message>
    <message>
        <source>Switches between watching the timetable and editing it</source>
        <translation>Bertukar antara memantau jadual waktu dan menyuntingnya</translation>
    </message>
    <message>
        <source>Ends the bell; nothing rings until the program is started again</source>
        <translation>Menamatkan loceng; tiada apa berbunyi sehingga program dimulakan semula</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Keluar</translation>
    </message>
    <message>
        <source>Clock</source>
        <translation>Jam</translation>
    </message>
    <message>
        <source>Hides the window; the bell goes on ringing from the tray</source>
        <translation>Menyembunyikan tetingkap; loceng terus berbunyi dari dulang sistem</translation>
    </message>
    <message>
        <source>Timetable</source>
        <translation>Jadual waktu</translation>
    </message>
    <message>
        <source>Double-click or press Ctrl+G to show or hide the timetable grid</source>
        <translation>Klik dua kali atau tekan Ctrl+G untuk memaparkan atau menyembunyikan grid jadual waktu</translation>
    </message>
    <message>
        <source>File name extension</source>
        <translation>Sambungan nama fail</translation>
    </message>
    <message>
        <source>Recording progress</source>
        <translation>Kemajuan rakaman</translation>
    </message>
    <message>
        <source>Input level</source>
        <translation>Aras input</translation>
    </message>
    <message>
        <source>Double-click or press Ctrl+Shift+D to show or hide the developer panel</source>
        <translation>Klik dua kali atau tekan Ctrl+Shift+D untuk memaparkan atau menyembunyikan panel pembangun</translation>
    </message>
    <message>
        <source>Opens the donation form in the web browser</source>
        <translation>Membuka borang derma dalam pelayar web</translation>
    </message>
    <message>
        <source>Donate</source>
        <translation>Derma</translation>
    </message>
    <message>
        <source>A link: press Enter or Space to open the download page</source>
        <translation>Pautan: tekan Enter atau Space untuk membuka halaman muat turun</translation>
    </message>
    <message>
        <source>Shows the bell popup</source>
        <translation>Memaparkan tetingkap timbul loceng</translation>
    </message>
    <message>
        <source>Moves the bell to the session due next from now</source>
        <translation>Mengalihkan loceng ke sesi yang tiba seterusnya dari sekarang</translation>
    </message>
    <message>
        <source>Last activity</source>
        <translation>Aktiviti terakhir</translation>
    </message>
    <message>
        <source>Key: %1</source>
        <translation>Kekunci: %1</translation>
    </message>
    <message>
        <source>%1. Key: %2</source>
        <translation>%1. Kekunci: %2</translation>
    </message>
    <message>
        <source>FileName</source>
        <translation>Nama fail</translation>
    </message>
</context>
<context>
    <name>MarkedDaysModel</name>
    <message>
        <source>Date</source>
        <translation>Tarikh</translation>
    </message>
    <message>
        <source>Weekday</source>
        <translation>Hari</translation>
    </message>
    <message>
        <source>Code</source>
        <translation>Kod</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>Catatan</translation>
    </message>
</context>
<context>
    <name>QCommandLineParser</name>
    <message>
        <source>Usage: %1</source>
        <translation>Penggunaan: %1</translation>
    </message>
    <message>
        <source>[options]</source>
        <translation>[pilihan]</translation>
    </message>
    <message>
        <source>Options:</source>
        <translation>Pilihan:</translation>
    </message>
</context>
<context>
    <name>RecordNavigator</name>
    <message>
        <source>First record</source>
        <translation>Rekod pertama</translation>
    </message>
    <message>
        <source>Prior record</source>
        <translation>Rekod sebelumnya</translation>
    </message>
    <message>
        <source>Next record</source>
        <translation>Rekod berikutnya</translation>
    </message>
    <message>
        <source>Last record</source>
        <translation>Rekod terakhir</translation>
    </message>
    <message>
        <source>Insert record</source>
        <translation>Sisip rekod</translation>
    </message>
    <message>
        <source>Delete record</source>
        <translation>Padam rekod</translation>
    </message>
    <message>
        <source>Edit record</source>
        <translation>Sunting rekod</translation>
    </message>
    <message>
        <source>Post edit</source>
        <translation>Simpan suntingan</translation>
    </message>
    <message>
        <source>Cancel edit</source>
        <translation>Batal suntingan</translation>
    </message>
    <message>
        <source>Refresh data</source>
        <translation>Muat semula data</translation>
    </message>
</context>
<context>
    <name>RecorderPanel</name>
    <message>
        <source>no blank file name, please.</source>
        <translation>nama fail tidak boleh kosong.</translation>
    </message>
    <message>
        <source>Ssst, press any key to start recording.</source>
        <translation>Syyy, tekan sebarang kekunci untuk mula merakam.</translation>
    </message>
    <message>
        <source>you just have 7.1 sec. to keep file smaller.</source>
        <translation>anda hanya ada 7.1 saat supaya fail kekal kecil.</translation>
    </message>
    <message>
        <source>MCI error</source>
        <translation>Ralat MCI</translation>
    </message>
    <message>
        <source>MCI error. No microphone connected to the computer?</source>
        <translation>Ralat MCI. Tiada mikrofon disambungkan ke komputer?</translation>
    </message>
</context>
<context>
    <name>SettingsPanel</name>
    <message>
        <source>The program could not be registered to start automatically: </source>
        <translation>Program tidak dapat didaftarkan untuk bermula secara automatik: </translation>
    </message>
    <message>
        <source>The program could not be kept from starting automatically: </source>
        <translation>Program tidak dapat dihalang daripada bermula secara automatik: </translation>
    </message>
</context>
<context>
    <name>TimetableModel</name>
    <message>
        <source>&apos;%1&apos; is not a valid time</source>
        <translation>&apos;%1&apos; bukan masa yang sah</translation>
    </message>
    <message>
        <source>Dataset not in edit or insert mode</source>
        <translation>Set data tidak dalam mod sunting atau sisip</translation>
    </message>
    <message>
        <source>Sunday</source>
        <translation>Ahad</translation>
    </message>
    <message>
        <source>Monday</source>
        <translation>Isnin</translation>
    </message>
    <message>
        <source>Tuesday</source>
        <translation>Selasa</translation>
    </message>
    <message>
        <source>Wednesday</source>
        <translation>Rabu</translation>
    </message>
    <message>
        <source>Thursday</source>
        <translation>Khamis</translation>
    </message>
    <message>
        <source>Friday</source>
        <translation>Jumaat</translation>
    </message>
    <message>
        <source>Saturday</source>
        <translation>Sabtu</translation>
    </message>
    <message>
        <source>Day</source>
        <translation>Hari</translation>
    </message>
    <message>
        <source>Session start</source>
        <translation>Mula sesi</translation>
    </message>
    <message>
        <source>Session stop</source>
        <translation>Tamat sesi</translation>
    </message>
    <message>
        <source>Activity</source>
        <translation>Aktiviti</translation>
    </message>
    <message>
        <source>Opening tone</source>
        <translation>Nada pembuka</translation>
    </message>
    <message>
        <source>Closing tone</source>
        <translation>Nada penutup</translation>
    </message>
    <message>
        <source>Media type</source>
        <translation>Jenis media</translation>
    </message>
    <message>
        <source>Text to speak</source>
        <translation>Teks untuk disebut</translation>
    </message>
    <message>
        <source>WAV file</source>
        <translation>Fail WAV</translation>
    </message>
    <message>
        <source>MP3 file</source>
        <translation>Fail MP3</translation>
    </message>
</context>
<context>
    <name>TimetableStore</name>
    <message>
        <source>Field &apos;%1&apos; not found</source>
        <translation>Medan &apos;%1&apos; tidak dijumpai</translation>
    </message>
    <message>
        <source>Table &apos;%1&apos; does not exist</source>
        <translation>Jadual &apos;%1&apos; tidak wujud</translation>
    </message>
    <message>
        <source>Index &apos;%1&apos; not found</source>
        <translation>Indeks &apos;%1&apos; tidak dijumpai</translation>
    </message>
    <message>
        <source>Field &apos;%1&apos; holds at most %2 characters, not %3</source>
        <translation>Medan &apos;%1&apos; memuatkan paling banyak %2 aksara, bukan %3</translation>
    </message>
    <message>
        <source>Invalid date</source>
        <translation>Tarikh tidak sah</translation>
    </message>
    <message>
        <source>Field &apos;TheDay&apos; must have a value</source>
        <translation>Medan &apos;TheDay&apos; mesti ada nilai</translation>
    </message>
    <message>
        <source>The range ends on %1, before it begins on %2</source>
        <translation>Julat itu berakhir pada %1, sebelum ia bermula pada %2</translation>
    </message>
</context>
</TS>
