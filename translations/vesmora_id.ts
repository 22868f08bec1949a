<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="id_ID">
<context>
    <name>Announcer</name>
    <message>
        <source> error raised, with message : </source>
        <translation> galat terjadi, dengan pesan : </translation>
    </message>
    <message>
        <source>Exception error raised, with message : </source>
        <translation>Galat pengecualian terjadi, dengan pesan : </translation>
    </message>
    <message>
        <source>file %1 not found.</source>
        <translation>berkas %1 tidak ditemukan.</translation>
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
        <translation>%1 tidak dapat ditulisi: bel berbunyi sesuai jadwal yang ada, tanpa menyimpan riwayat maupun perubahan sampai berkas itu dapat ditulisi lagi.</translation>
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
        <translation>BERIKUTNYA:</translation>
    </message>
    <message>
        <source>eXit</source>
        <translation>Keluar</translation>
    </message>
    <message>
        <source>Close this Vesmora-PopUp Windows.</source>
        <translation>Tutup jendela sembul Vesmora ini.</translation>
    </message>
    <message>
        <source>Teks berjalan, misal: Snack Time! dan lain-lain.</source>
        <translation>Teks berjalan, misal: Snack Time! dan lain-lain.</translation>
    </message>
    <message>
        <source>Traffic light</source>
        <translation>Lampu lalu lintas</translation>
    </message>
    <message>
        <source>Session started</source>
        <translation>Sesi dimulai</translation>
    </message>
    <message>
        <source>Next activity</source>
        <translation>Kegiatan berikutnya</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>Maksimalkan</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Tutup</translation>
    </message>
    <message>
        <source>Marquee text</source>
        <translation>Teks berjalan</translation>
    </message>
    <message>
        <source>Last activity</source>
        <translation>Kegiatan terakhir</translation>
    </message>
    <message>
        <source>Now: %1 %2; next: %3 %4</source>
        <translation>Sekarang: %1 %2; berikutnya: %3 %4</translation>
    </message>
</context>
<context>
    <name>CalendarDialog</name>
    <message>
        <source>Calendar</source>
        <translation>Kalender</translation>
    </message>
    <message>
        <source>Mark days</source>
        <translation>Tandai hari</translation>
    </message>
    <message>
        <source>&amp;From:</source>
        <translation>&amp;Dari:</translation>
    </message>
    <message>
        <source>&amp;To:</source>
        <translation>&amp;Sampai:</translation>
    </message>
    <message>
        <source>&amp;Code:</source>
        <translation>&amp;Kode:</translation>
    </message>
    <message>
        <source>OFF: nothing rings. Another code: that code&apos;s sessions ring instead of the weekday&apos;s.</source>
        <translation>OFF: bel tidak berbunyi. Kode lain: sesi kode itu yang berbunyi, menggantikan sesi hari itu.</translation>
    </message>
    <message>
        <source>&amp;Note:</source>
        <translation>&amp;Catatan:</translation>
    </message>
    <message>
        <source>Gives every date from From to To the code and the note</source>
        <translation>Memberi setiap tanggal dari Dari sampai Sampai kode dan catatan ini</translation>
    </message>
    <message>
        <source>&amp;Mark</source>
        <translation>&amp;Tandai</translation>
    </message>
    <message>
        <source>Removes the marks from From to To: those dates ring their weekday&apos;s sessions again</source>
        <translation>Menghapus tanda dari Dari sampai Sampai: tanggal itu kembali berbunyi sesuai sesi hari biasanya</translation>
    </message>
    <message>
        <source>C&amp;lear</source>
        <translation>Ha&amp;pus</translation>
    </message>
    <message>
        <source>Marked dates of the month shown:</source>
        <translation>Tanggal bertanda bulan ini:</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Tutup</translation>
    </message>
    <message>
        <source>OFF: nothing rings.</source>
        <translation>OFF: bel tidak berbunyi.</translation>
    </message>
    <message>
        <source>%1: rings the %1 sessions.</source>
        <translation>%1: sesi %1 yang berbunyi.</translation>
    </message>
    <message>
        <source>Marked dates of %1:</source>
        <translation>Tanggal bertanda pada %1:</translation>
    </message>
    <message>
        <source>Not marked: rings the %1 sessions.</source>
        <translation>Tidak bertanda: sesi %1 yang berbunyi.</translation>
    </message>
    <message>
        <source>%1.
Mark the dates with it anyway?</source>
        <translation>%1.
Tetap tandai tanggal itu dengannya?</translation>
    </message>
    <message>
        <source>Marked dates of the month shown</source>
        <translation>Tanggal bertanda pada bulan yang ditampilkan</translation>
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
        <translation>Bel sekolah: membunyikan jadwal (jadual.ab) di folder datanya, yaitu folder
tempat ia berada atau folder data pengguna, dan menampilkan setiap sesi saat
sesi itu dimulai. Hanya satu bel berjalan per folder data; menjalankannya lagi
membawa bel yang sedang berjalan ke depan.</translation>
    </message>
    <message>
        <source>Shows this help and ends.</source>
        <translation>Menampilkan bantuan ini lalu selesai.</translation>
    </message>
    <message>
        <source>Shows the version and ends.</source>
        <translation>Menampilkan versi lalu selesai.</translation>
    </message>
    <message>
        <source>
Qt&apos;s own options (-platform, -display, -style, ...) are taken too.
</source>
        <translation>
Opsi Qt sendiri (-platform, -display, -style, ...) juga diterima.
</translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <translation>opsi %1 tidak dikenal</translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos;</source>
        <translation>argumen &apos;%1&apos; tidak terduga</translation>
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
        <translation>tidak ada pengaturan %1; pengaturan yang ada adalah HIDE dan RunOne</translation>
    </message>
    <message>
        <source>mode %1</source>
        <translation>mode %1</translation>
    </message>
    <message>
        <source>, every account may read it</source>
        <translation>, semua akun dapat membacanya</translation>
    </message>
    <message>
        <source>, its owner and its group may read it</source>
        <translation>, pemilik dan grupnya dapat membacanya</translation>
    </message>
    <message>
        <source>, its owner alone may read it</source>
        <translation>, hanya pemiliknya yang dapat membacanya</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a date of the form YYYY-MM-DD</source>
        <translation>&apos;%1&apos; bukan tanggal berformat YYYY-MM-DD</translation>
    </message>
    <message>
        <source>the range ends on %1, before it begins on %2</source>
        <translation>rentang itu berakhir pada %1, sebelum dimulai pada %2</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a date nor a range FROM..TO</source>
        <translation>&apos;%1&apos; bukan tanggal maupun rentang FROM..TO</translation>
    </message>
    <message>
        <source>cannot read %1: %2</source>
        <translation>tidak dapat membaca %1: %2</translation>
    </message>
    <message>
        <source>%1:%2: not UTF-8 text; nothing was imported</source>
        <translation>%1:%2: bukan teks UTF-8; tidak ada yang diimpor</translation>
    </message>
    <message>
        <source>%1:%2: %3; nothing was imported</source>
        <translation>%1:%2: %3; tidak ada yang diimpor</translation>
    </message>
    <message>
        <source>%1:%2: the first line must be %3; nothing was imported</source>
        <translation>%1:%2: baris pertama harus %3; tidak ada yang diimpor</translation>
    </message>
    <message>
        <source>%1 fields instead of %2</source>
        <translation>%1 kolom, bukan %2</translation>
    </message>
    <message>
        <source>%1 &apos;%2&apos; is not empty nor a time of the form HH:MM:SS</source>
        <translation>%1 &apos;%2&apos; tidak kosong dan bukan waktu berformat HH:MM:SS</translation>
    </message>
    <message>
        <source>TheDay &apos;%1&apos; is not a weekday code; the session rings only on a day given that code</source>
        <translation>TheDay &apos;%1&apos; bukan kode hari; sesi ini berbunyi hanya pada hari yang diberi kode itu</translation>
    </message>
    <message>
        <source>SesStart is empty; the session never rings</source>
        <translation>SesStart kosong; sesi ini tidak akan pernah berbunyi</translation>
    </message>
    <message>
        <source>Media is empty; the session rings without an announcement</source>
        <translation>Media kosong; sesi ini berbunyi tanpa pengumuman</translation>
    </message>
    <message>
        <source>Media &apos;%1&apos; is not T, W or M; the session rings without an announcement</source>
        <translation>Media &apos;%1&apos; bukan T, W, atau M; sesi ini berbunyi tanpa pengumuman</translation>
    </message>
    <message>
        <source>%1 sessions and %2 calendar entries</source>
        <translation>%1 sesi dan %2 entri kalender</translation>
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
  create [DIR]                    buat DIR/jadual.ab baru dengan dua baris pengaturan
  import [--replace] [DIR] FILE   tambahkan sesi dari berkas CSV (--replace: kosongkan jadwal dulu)
  export [DIR]                    tulis jadwal sebagai CSV ke keluaran standar
  set [DIR] CODE VALUE            atur satu pengaturan tersimpan (HIDE, RunOne)
  get [DIR] CODE                  cetak satu pengaturan tersimpan
  calendar set [--force] [DIR] FROM[..TO] CODE [NOTE]
                                  beri tanggal itu kode hari dari jadwal, atau OFF
                                  (--force: juga kode yang tidak dimiliki sesi mana pun)
  calendar clear [DIR] FROM[..TO] hapus entri kalender pada tanggal itu
  calendar list [DIR]             tulis kalender sebagai CSV ke keluaran standar
  calendar import [--force] [DIR] FILE
                                  tulis entri dari berkas CSV menimpa entri tanggalnya
  history [DIR] [--shared] [--from DATE] [--to DATE]
                                  tulis riwayat bel sebagai CSV, yang terbaru dulu
                                  (--shared: semua stasiun, dari server bersama)
  share [DIR] CONNINFO            selaraskan jadwal dan kalender DIR dengan stasiun lain
                                  di server PostgreSQL CONNINFO (string koneksi libpq
                                  atau URI): server yang masih kosong mengambil milik
                                  DIR, jika tidak DIR mengambil milik server
  unshare [DIR]                   simpan jadwal DIR untuk dirinya sendiri lagi, seperti sekarang
  -h, --help                      cetak penggunaan ini
  -v, --version                   cetak versi
Jika DIR tidak diberikan, folder yang dipakai bel adalah: %1
calendar set membaca kata pertamanya sebagai DIR kecuali berupa tanggal atau rentang.
Tanggal ditulis YYYY-MM-DD; rentang FROM..TO mencakup keduanya.
Kata sandi diambil dari DIR/vesmora.ini (DatabasePassword), dari pengaturan bel yang
terpasang untuk folder datanya sendiri, atau kata sandi bawaan;
--password - membacanya dari baris pertama masukan standar.
</translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <translation>opsi %1 tidak dikenal</translation>
    </message>
    <message>
        <source>--password needs a value</source>
        <translation>--password memerlukan nilai</translation>
    </message>
    <message>
        <source>--%1 needs a date</source>
        <translation>--%1 memerlukan tanggal</translation>
    </message>
    <message>
        <source>--password needs a password, not an empty text</source>
        <translation>--password memerlukan kata sandi, bukan teks kosong</translation>
    </message>
    <message>
        <source>--password -: the first line of standard input is empty</source>
        <translation>--password -: baris pertama masukan standar kosong</translation>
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
        <translation>%1 sudah ada; berkas itu dibiarkan apa adanya</translation>
    </message>
    <message>
        <source>cannot make the folder %1</source>
        <translation>tidak dapat membuat folder %1</translation>
    </message>
    <message>
        <source>cannot create %1: %2</source>
        <translation>tidak dapat membuat %1: %2</translation>
    </message>
    <message>
        <source>%1: %2; nothing was imported</source>
        <translation>%1: %2; tidak ada yang diimpor</translation>
    </message>
    <message>
        <source>%1: warning: %2</source>
        <translation>%1: peringatan: %2</translation>
    </message>
    <message>
        <source>%1 takes %2, not &apos;%3&apos;</source>
        <translation>%1 menerima %2, bukan &apos;%3&apos;</translation>
    </message>
    <message>
        <source>there is no setting %1 in the file</source>
        <translation>tidak ada pengaturan %1 di berkas itu</translation>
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
        <translation>calendar memerlukan set, clear, list, atau import</translation>
    </message>
    <message>
        <source>calendar has no command %1; it has set, clear, list and import</source>
        <translation>calendar tidak punya perintah %1; yang ada adalah set, clear, list, dan import</translation>
    </message>
    <message>
        <source>. Use --force to mark it anyway.</source>
        <translation>. Gunakan --force untuk tetap menandainya.</translation>
    </message>
    <message>
        <source>%1:%2: %3; nothing was imported. Use --force to import it anyway.</source>
        <translation>%1:%2: %3; tidak ada yang diimpor. Gunakan --force untuk tetap mengimpornya.</translation>
    </message>
    <message>
        <source>TheDate %1 is on line %2 already</source>
        <translation>TheDate %1 sudah ada di baris %2</translation>
    </message>
    <message>
        <source>%1 is not shared: its settings have no SharedTimetable; see vesmora-db share</source>
        <translation>%1 tidak dibagikan: pengaturannya tidak memiliki SharedTimetable; lihat vesmora-db share</translation>
    </message>
    <message>
        <source>CONNINFO is no libpq connection string or URI: %1</source>
        <translation>CONNINFO bukan string koneksi libpq maupun URI: %1</translation>
    </message>
    <message>
        <source>cannot make the folder of %1</source>
        <translation>tidak dapat membuat folder untuk %1</translation>
    </message>
    <message>
        <source>cannot write %1; the file is in step with the server, but the bell will not follow it</source>
        <translation>tidak dapat menulisi %1; berkas itu sudah selaras dengan server, tetapi bel tidak akan mengikutinya</translation>
    </message>
    <message>
        <source>%1 gave the server on %2 its %3</source>
        <translation>%1 memberikan %3-nya ke server di %2</translation>
    </message>
    <message>
        <source>%1 took the %3 of the server on %2</source>
        <translation>%1 mengambil %3 dari server di %2</translation>
    </message>
    <message>
        <source>SharedTimetable is set in %1; the bell follows the server from its next start</source>
        <translation>SharedTimetable diatur di %1; bel mengikuti server mulai dijalankan berikutnya</translation>
    </message>
    <message>
        <source>%1 sets no SharedTimetable; nothing was changed</source>
        <translation>%1 tidak mengatur SharedTimetable; tidak ada yang diubah</translation>
    </message>
    <message>
        <source>cannot write %1</source>
        <translation>tidak dapat menulisi %1</translation>
    </message>
    <message>
        <source>SharedTimetable is removed from %1; the timetable stays as it is</source>
        <translation>SharedTimetable dihapus dari %1; jadwal tetap seperti apa adanya</translation>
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
        <translation>Berkas WAV</translation>
    </message>
    <message>
        <source>MP3 file</source>
        <translation>Berkas MP3</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Konfirmasi</translation>
    </message>
    <message>
        <source>Delete record?</source>
        <translation>Hapus catatan ini?</translation>
    </message>
    <message>
        <source>Cannot perform this operation on an empty dataset</source>
        <translation>Operasi ini tidak dapat dilakukan pada set data yang kosong</translation>
    </message>
    <message>
        <source>Dataset not in edit or insert mode</source>
        <translation>Set data tidak dalam mode sunting atau sisip</translation>
    </message>
    <message>
        <source>%1 not found</source>
        <translation>%1 tidak ditemukan</translation>
    </message>
    <message>
        <source>WAV files only|*.wav</source>
        <translation>Hanya berkas WAV|*.wav</translation>
    </message>
    <message>
        <source>WAV file, should be in the same directory with Vesmora.exe</source>
        <translation>Berkas WAV, harus berada di direktori yang sama dengan Vesmora.exe</translation>
    </message>
    <message>
        <source>mp3 files only|*.mp3</source>
        <translation>Hanya berkas mp3|*.mp3</translation>
    </message>
    <message>
        <source>MP3 file, should be in the same directory with Vesmora.exe</source>
        <translation>Berkas MP3, harus berada di direktori yang sama dengan Vesmora.exe</translation>
    </message>
</context>
<context>
    <name>FileNameRules</name>
    <message>
        <source>The file name must be a plain name: no &quot;/&quot; or &quot;\&quot;, not &quot;.&quot; or &quot;..&quot;, no control characters, and at most %1 bytes.</source>
        <translation>Nama berkas harus nama biasa: tanpa &quot;/&quot; atau &quot;\&quot;, bukan &quot;.&quot; atau &quot;..&quot;, tanpa karakter kontrol, dan paling banyak %1 bita.</translation>
    </message>
    <message>
        <source>The file name must be a plain name: no &quot;/&quot; or &quot;\&quot;, none of : * ? &quot; &lt; &gt; |, not &quot;.&quot; or &quot;..&quot;, no control characters, not a device name such as CON or LPT1, and at most %1 characters.</source>
        <translation>Nama berkas harus nama biasa: tanpa &quot;/&quot; atau &quot;\&quot;, tanpa : * ? &quot; &lt; &gt; |, bukan &quot;.&quot; atau &quot;..&quot;, tanpa karakter kontrol, bukan nama perangkat seperti CON atau LPT1, dan paling banyak %1 karakter.</translation>
    </message>
</context>
<context>
    <name>HistoryDialog</name>
    <message>
        <source>History</source>
        <translation>Riwayat</translation>
    </message>
    <message>
        <source>&amp;All dates</source>
        <translation>&amp;Semua tanggal</translation>
    </message>
    <message>
        <source>&amp;From:</source>
        <translation>&amp;Dari:</translation>
    </message>
    <message>
        <source>&amp;To:</source>
        <translation>&amp;Sampai:</translation>
    </message>
    <message>
        <source>&amp;Refresh</source>
        <translation>&amp;Muat ulang</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Tutup</translation>
    </message>
    <message>
        <source>1 record</source>
        <translation>1 catatan</translation>
    </message>
    <message>
        <source>%1 records</source>
        <translation>%1 catatan</translation>
    </message>
    <message>
        <source>Ring history</source>
        <translation>Riwayat bel</translation>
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
        <translation>Mulai</translation>
    </message>
    <message>
        <source>Day</source>
        <translation>Hari</translation>
    </message>
    <message>
        <source>Activity</source>
        <translation>Kegiatan</translation>
    </message>
    <message>
        <source>Outcome</source>
        <translation>Hasil</translation>
    </message>
    <message>
        <source>Late (ms)</source>
        <translation>Terlambat (ms)</translation>
    </message>
    <message>
        <source>Detail</source>
        <translation>Rincian</translation>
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
        <translation>Berikutnya:</translation>
    </message>
    <message>
        <source>Edit schedule</source>
        <translation>&amp;Ubah jadwal</translation>
    </message>
    <message>
        <source>Edit time table</source>
        <translation>Ubah jadwal pelajaran</translation>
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
        <translation>NAIK</translation>
    </message>
    <message>
        <source>Scroll UP</source>
        <translation>Gulir ke ATAS</translation>
    </message>
    <message>
        <source>DN</source>
        <translation>TRN</translation>
    </message>
    <message>
        <source>Scroll DOWN</source>
        <translation>Gulir ke BAWAH</translation>
    </message>
    <message>
        <source>EDITING FORM:</source>
        <translation>FORMULIR PENGUBAHAN:</translation>
    </message>
    <message>
        <source>to day is:</source>
        <translation>hari ini:</translation>
    </message>
    <message>
        <source>Filter:</source>
        <translation>Saring:</translation>
    </message>
    <message>
        <source>The Day</source>
        <translation>Hari</translation>
    </message>
    <message>
        <source>Session Start</source>
        <translation>Sesi Mulai</translation>
    </message>
    <message>
        <source>&lt;=Required field for triggering.</source>
        <translation>&lt;=Kolom wajib untuk membunyikan bel.</translation>
    </message>
    <message>
        <source>Session Stop</source>
        <translation>Sesi Selesai</translation>
    </message>
    <message>
        <source>Activity</source>
        <translation>Kegiatan</translation>
    </message>
    <message>
        <source>Tone (opening)</source>
        <translation>Nada (pembuka)</translation>
    </message>
    <message>
        <source>Calendar...</source>
        <translation>&amp;Kalender...</translation>
    </message>
    <message>
        <source>History...</source>
        <translation>R&amp;iwayat...</translation>
    </message>
    <message>
        <source>Try</source>
        <translation>Coba</translation>
    </message>
    <message>
        <source>Media Type:</source>
        <translation>Jenis Media:</translation>
    </message>
    <message>
        <source>Text to speech in English.</source>
        <translation>Teks ke ucapan dalam bahasa Inggris.</translation>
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
        <translation>&amp;Rekam WAV Anda sendiri</translation>
    </message>
    <message>
        <source>Start Record</source>
        <translation>Mulai Rekam</translation>
    </message>
    <message>
        <source>Need Microphone, DatabaseNavigator in Edit mode.</source>
        <translation>Perlu mikrofon, DatabaseNavigator dalam mode Ubah.</translation>
    </message>
    <message>
        <source>Stop Record</source>
        <translation>Stop Rekam</translation>
    </message>
    <message>
        <source>Saving the WAV file.</source>
        <translation>Menyimpan berkas WAV.</translation>
    </message>
    <message>
        <source>exit</source>
        <translation>keluar</translation>
    </message>
    <message>
        <source>You are online (Recording)</source>
        <translation>Anda sedang merekam</translation>
    </message>
    <message>
        <source>Time recorded</source>
        <translation>Waktu terekam</translation>
    </message>
    <message>
        <source>Microphone level</source>
        <translation>Level mikrofon</translation>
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
        <translation>Pemilih CATATAN:</translation>
    </message>
    <message>
        <source>Setting:</source>
        <translation>Pengaturan:</translation>
    </message>
    <message>
        <source>Run at StartUp</source>
        <translation>Jalankan saat mulai</translation>
    </message>
    <message>
        <source>Release StartUp</source>
        <translation>Lepas dari mulai</translation>
    </message>
    <message>
        <source>Software allways Hide at startup</source>
        <translation>Perangkat lunak selalu tersembunyi saat mulai</translation>
    </message>
    <message>
        <source>Save Setting</source>
        <translation>&amp;Simpan Pengaturan</translation>
    </message>
    <message>
        <source>Donation are wellcome, no minimum amount.</source>
        <translation>Donasi sangat kami hargai, tanpa jumlah minimum.</translation>
    </message>
    <message>
        <source>Vesmora Free Download</source>
        <translation>Unduh Gratis Vesmora</translation>
    </message>
    <message>
        <source>Timer ON/CloseEdit</source>
        <translation>Timer NYALA/Tutup&amp;Ubah</translation>
    </message>
    <message>
        <source>Database authentication</source>
        <translation>Autentikasi basis data</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Kata sandi:</translation>
    </message>
    <message>
        <source>No more activity for this day, you may close this program if you want.</source>
        <translation>Tidak ada lagi kegiatan hari ini, Anda boleh menutup program ini jika mau.</translation>
    </message>
    <message>
        <source>Next activity</source>
        <translation>Kegiatan berikutnya</translation>
    </message>
    <message>
        <source>Switches between watching the timetable and editing it</source>
        <translation>Beralih antara memantau jadwal dan mengubahnya</translation>
    </message>
    <message>
        <source>Ends the bell; nothing rings until the program is started again</source>
        <translation>Menghentikan bel; tidak ada yang berbunyi sampai program dijalankan lagi</translation>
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
        <translation>Menyembunyikan jendela; bel tetap berbunyi dari baki sistem</translation>
    </message>
    <message>
        <source>Timetable</source>
        <translation>Jadwal</translation>
    </message>
    <message>
        <source>Double-click or press Ctrl+G to show or hide the timetable grid</source>
        <translation>Klik dua kali atau tekan Ctrl+G untuk menampilkan atau menyembunyikan tabel jadwal</translation>
    </message>
    <message>
        <source>File name extension</source>
        <translation>Ekstensi nama berkas</translation>
    </message>
    <message>
        <source>Recording progress</source>
        <translation>Kemajuan perekaman</translation>
    </message>
    <message>
        <source>Input level</source>
        <translation>Tingkat masukan</translation>
    </message>
    <message>
        <source>Double-click or press Ctrl+Shift+D to show or hide the developer panel</source>
        <translation>Klik dua kali atau tekan Ctrl+Shift+D untuk menampilkan atau menyembunyikan panel pengembang</translation>
    </message>
    <message>
        <source>Opens the donation form in the web browser</source>
        <translation>Membuka formulir donasi di peramban web</translation>
    </message>
    <message>
        <source>Donate</source>
        <translation>Donasi</translation>
    </message>
    <message>
        <source>A link: press Enter or Space to open the download page</source>
        <translation>Tautan: tekan Enter atau Spasi untuk membuka halaman unduhan</translation>
    </message>
    <message>
        <source>Shows the bell popup</source>
        <translation>Menampilkan jendela sembul bel</translation>
    </message>
    <message>
        <source>Moves the bell to the session due next from now</source>
        <translation>Memindahkan bel ke sesi berikutnya mulai sekarang</translation>
    </message>
    <message>
        <source>Last activity</source>
        <translation>Kegiatan terakhir</translation>
    </message>
    <message>
        <source>Key: %1</source>
        <translation>Tombol: %1</translation>
    </message>
    <message>
        <source>%1. Key: %2</source>
        <translation>%1. Tombol: %2</translation>
    </message>
    <message>
        <source>FileName</source>
        <translation>Nama berkas</translation>
    </message>
</context>
<context>
    <name>MarkedDaysModel</name>
    <message>
        <source>Date</source>
        <translation>Tanggal</translation>
    </message>
    <message>
        <source>Weekday</source>
        <translation>Hari</translation>
    </message>
    <message>
        <source>Code</source>
        <translation>Kode</translation>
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
        <translation>[opsi]</translation>
    </message>
    <message>
        <source>Options:</source>
        <translation>Opsi:</translation>
    </message>
</context>
<context>
    <name>RecordNavigator</name>
    <message>
        <source>First record</source>
        <translation>Catatan pertama</translation>
    </message>
    <message>
        <source>Prior record</source>
        <translation>Catatan sebelumnya</translation>
    </message>
    <message>
        <source>Next record</source>
        <translation>Catatan berikutnya</translation>
    </message>
    <message>
        <source>Last record</source>
        <translation>Catatan terakhir</translation>
    </message>
    <message>
        <source>Insert record</source>
        <translation>Sisipkan catatan</translation>
    </message>
    <message>
        <source>Delete record</source>
        <translation>Hapus catatan</translation>
    </message>
    <message>
        <source>Edit record</source>
        <translation>Ubah catatan</translation>
    </message>
    <message>
        <source>Post edit</source>
        <translation>Simpan perubahan</translation>
    </message>
    <message>
        <source>Cancel edit</source>
        <translation>Batalkan perubahan</translation>
    </message>
    <message>
        <source>Refresh data</source>
        <translation>Muat ulang data</translation>
    </message>
</context>
<context>
    <name>RecorderPanel</name>
    <message>
        <source>no blank file name, please.</source>
        <translation>nama berkas jangan kosong.</translation>
    </message>
    <message>
        <source>Ssst, press any key to start recording.</source>
        <translation>Ssst, tekan tombol apa saja untuk mulai merekam.</translation>
    </message>
    <message>
        <source>you just have 7.1 sec. to keep file smaller.</source>
        <translation>Anda hanya punya 7.1 detik agar berkas tetap kecil.</translation>
    </message>
    <message>
        <source>MCI error</source>
        <translation>Galat MCI</translation>
    </message>
    <message>
        <source>MCI error. No microphone connected to the computer?</source>
        <translation>Galat MCI. Tidak ada mikrofon yang tersambung ke komputer?</translation>
    </message>
</context>
<context>
    <name>SettingsPanel</name>
    <message>
        <source>The program could not be registered to start automatically: </source>
        <translation>Program tidak dapat didaftarkan untuk berjalan otomatis: </translation>
    </message>
    <message>
        <source>The program could not be kept from starting automatically: </source>
        <translation>Program tidak dapat dicegah agar tidak berjalan otomatis: </translation>
    </message>
</context>
<context>
    <name>TimetableModel</name>
    <message>
        <source>&apos;%1&apos; is not a valid time</source>
        <translation>&apos;%1&apos; bukan waktu yang valid</translation>
    </message>
    <message>
        <source>Dataset not in edit or insert mode</source>
        <translation>Set data tidak dalam mode sunting atau sisip</translation>
    </message>
    <message>
        <source>Sunday</source>
        <translation>Minggu</translation>
    </message>
    <message>
        <source>Monday</source>
        <translation>Senin</translation>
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
        <translation>Kamis</translation>
    </message>
    <message>
        <source>Friday</source>
        <translation>Jumat</translation>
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
        <translation>Mulai sesi</translation>
    </message>
    <message>
        <source>Session stop</source>
        <translation>Akhir sesi</translation>
    </message>
    <message>
        <source>Activity</source>
        <translation>Kegiatan</translation>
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
        <translation>Teks untuk diucapkan</translation>
    </message>
    <message>
        <source>WAV file</source>
        <translation>Berkas WAV</translation>
    </message>
    <message>
        <source>MP3 file</source>
        <translation>Berkas MP3</translation>
    </message>
</context>
<context>
    <name>TimetableStore</name>
    <message>
        <source>Field &apos;%1&apos; not found</source>
        <translation>Kolom &apos;%1&apos; tidak ditemukan</translation>
    </message>
    <message>
        <source>Table &apos;%1&apos; does not exist</source>
        <translation>Tabel &apos;%1&apos; tidak ada</translation>
    </message>
    <message>
        <source>Index &apos;%1&apos; not found</source>
        <translation>Indeks &apos;%1&apos; tidak ditemukan</translation>
    </message>
    <message>
        <source>Field &apos;%1&apos; holds at most %2 characters, not %3</source>
        <translation>Kolom &apos;%1&apos; memuat paling banyak %2 karakter, bukan %3</translation>
    </message>
    <message>
        <source>Invalid date</source>
        <translation>Tanggal tidak valid</translation>
    </message>
    <message>
        <source>Field &apos;TheDay&apos; must have a value</source>
        <translation>Kolom &apos;TheDay&apos; harus berisi</translation>
    </message>
    <message>
        <source>The range ends on %1, before it begins on %2</source>
        <translation>Rentang itu berakhir pada %1, sebelum dimulai pada %2</translation>
    </message>
</context>
</TS>
